// The floor for `mtbe-history --csv`: what a plain C loop takes to read log.dat in large
// blocks, newest record first like the history, and write one printf-formatted line per record
// through stdio's buffer. It checks nothing and escapes nothing. Usage: csvfloor LOG > CSV

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr long RecordSize = 52;
constexpr long BlockRecords = 8192;

// The civil date of a day count from 1970-01-01 (Howard Hinnant's algorithm).
void CivilFromDays(long z, int& year, int& month, int& day) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

void PrintRecord(const unsigned char* bytes, long number) {
    double saved;
    float numbers[6];
    std::memcpy(&saved, bytes, sizeof saved);
    std::memcpy(numbers, bytes + 28, sizeof numbers);
    int length = 20;
    while (length > 0 && bytes[8 + length - 1] == ' ')
        --length;
    // Days from 1899-12-30; 25569 of them come before 1970-01-01.
    const double days = std::floor(saved);
    const long seconds = std::lround((saved - days) * 86400);
    int year = 0, month = 0, day = 0;
    CivilFromDays(static_cast<long>(days) - 25569, year, month, day);
    std::printf(
        "%04d-%02d-%02dT%02ld:%02ld:%02ld,%.*s,%g,%g,%.2f,%.2f,%.2f,%s,%g,%ld,%ld,,%g,%g\r\n", year,
        month, day, seconds / 3600, seconds / 60 % 60, seconds % 60, length,
        reinterpret_cast<const char*>(bytes + 8), numbers[2], numbers[1], numbers[5], numbers[3],
        numbers[4], numbers[4] >= 0.6f ? "YES" : "NO", numbers[0], number / 4 + 1, number + 1,
        numbers[0], numbers[4]);
}

} // namespace

int main(int argc, char** argv) {
    std::FILE* log = argc == 2 ? std::fopen(argv[1], "rb") : nullptr;
    if (!log) {
        std::fprintf(stderr, "usage: csvfloor LOG\n");
        return 2;
    }
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    std::fseek(log, 0, SEEK_END);
    const long records = std::ftell(log) / RecordSize;
    std::printf("Saved,Tank,Gallons remaining,Gallons delivered,%% MTBE delivered,%% before,"
                "%% after,Label,Refill estimate,Save,Record,Check,Stored refill estimate,"
                "Stored %% after\r\n");
    static unsigned char block[BlockRecords * RecordSize];
    for (long end = records; end > 0; end -= BlockRecords) {
        const long first = end > BlockRecords ? end - BlockRecords : 0;
        const std::size_t wanted = static_cast<std::size_t>((end - first) * RecordSize);
        if (std::fseek(log, first * RecordSize, SEEK_SET) != 0 ||
            std::fread(block, 1, wanted, log) != wanted) {
            std::fprintf(stderr, "csvfloor: cannot read %s\n", argv[1]);
            return 1;
        }
        for (long i = end - 1; i >= first; --i)
            PrintRecord(block + (i - first) * RecordSize, i);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
