// "Calculate" on arbitrary column texts as the screen hands them over (a number box text
// the entry check rejects holds the marker by then), from an arbitrary finite tank set.
// No infinity or NaN may reach the tank set or a box, and a calculated column keeps the
// limits of a tank record and the three threshold tests agree.

#include "core/calculation.h"
#include "core/conversions.h"
#include "core/entrycheck.h"
#include "fuzz/invariant.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Does not return when holds is false, since InvariantBroken aborts. Later checks rely on this
// when they index by what an earlier one established.
void require(bool holds, const char* what, int column) {
    if (!holds)
        fuzzcheck::InvariantBroken("in column " + std::to_string(column), what);
}

// Mostly texts of digits, periods and spaces, which pass the entry check; otherwise any
// bytes, which the screen has turned into the marker unless they pass.
std::string numberBoxText(FuzzedDataProvider& input) {
    static constexpr char Alphabet[] = "0123456789. ";
    std::string text = input.ConsumeRandomLengthString(48);
    // sizeof counts the terminating null, so one less leaves the 12 characters as the range of the
    // index: byte 25 gives index 1, the character '1'.
    if (input.ConsumeBool())
        for (char& c : text)
            c = Alphabet[static_cast<unsigned char>(c) % (sizeof Alphabet - 1)];
    // A text of spaces alone is not rejected, so blank boxes reach Calculate as they are.
    return mtbe::ChangeRuleRejects(text) ? std::string(mtbe::Marker) : text;
}

using Numbers = std::array<float, 6>;

// The name is left out because it is copied even for a skipped column, whose six numbers must stay
// as they were.
Numbers numbersOf(const mtbe::tankset& tanks, int i) {
    return {tanks.refills[i],   tanks.gallonsdelivered[i], tanks.gallonsremaining[i],
            tanks.beforepct[i], tanks.afterpct[i],         tanks.deliveredpct[i]};
}

// Compares bits rather than values, so 0.0 and -0.0 differ and a number that had to be left alone
// must be untouched, not merely equal.
bool sameBits(const Numbers& a, const Numbers& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (fuzzcheck::Bits(a[k]) != fuzzcheck::Bits(b[k]))
            return false;
    return true;
}

bool isText(const mtbe::ScreenChange& change, mtbe::ColumnBox box) {
    return change.kind == mtbe::ScreenChange::Kind::Text && change.box == box;
}

// Checks a column that was neither skipped nor left without changes. The changes must come in a
// fixed order: up to two cap rewrites, then Text6, Text5, the text of text7 and its colour. With
// both caps that makes six, the rewrites at 0 and 1 and the rest at 2 to 5.
void checkCalculated(const mtbe::tankset& tanks, const mtbe::tankset& before,
                     const mtbe::ColumnTexts& texts, const mtbe::ScreenChanges& changes, int i) {
    using mtbe::ColumnBox;
    require(tanks.gallonsdelivered[i] > 0 && tanks.gallonsremaining[i] > 0,
            "gallons not above 0 in a calculated column", i);
    require(tanks.deliveredpct[i] >= 0 && tanks.deliveredpct[i] <= 15,
            "delivered percentage outside 0 to 15", i);
    require(tanks.beforepct[i] > 0 && tanks.beforepct[i] <= 15,
            "before-delivery percentage outside (0, 15]", i);
    // A percentage under the threshold has to be stored as 0, which lets the last branch below
    // tell the two label cases apart by comparing with 0.
    require(tanks.afterpct[i] == 0 || tanks.afterpct[i] >= mtbe::LabelThreshold,
            "after-delivery percentage between 0 and the threshold", i);

    std::size_t at = 0;
    // The cap is decided after narrowing to a single. A reading of 15.0000001 rounds to exactly 15
    // there and so calls for no rewrite.
    const bool capsDelivered = static_cast<float>(mtbe::NumberFromText(texts.Text3)) > 15;
    const bool capsBefore = static_cast<float>(mtbe::NumberFromText(texts.Text4)) > 15;
    // isText steps at forward first, and && evaluates left to right, so changes[at - 1] is the
    // same entry whose box was just checked.
    if (capsDelivered)
        require(at < changes.size() && isText(changes[at++], ColumnBox::Text3) &&
                    changes[at - 1].text == "15",
                "a capped delivered percentage not rewritten as 15 first", i);
    if (capsBefore)
        require(at < changes.size() && isText(changes[at++], ColumnBox::Text4) &&
                    changes[at - 1].text == "15",
                "a capped before-delivery percentage not rewritten as 15", i);
    // This has to come before the four references below are bound, because it guarantees that
    // changes[at + 3] exists.
    require(changes.size() == at + 4, "not the three row texts and the colour after the caps", i);
    const auto& refillsRow = changes[at];
    const auto& afterRow = changes[at + 1];
    const auto& labelRow = changes[at + 2];
    const auto& labelColor = changes[at + 3];
    require(isText(refillsRow, ColumnBox::Text6) && isText(afterRow, ColumnBox::Text5) &&
                isText(labelRow, ColumnBox::text7) && labelColor.box == ColumnBox::text7 &&
                labelColor.kind == mtbe::ScreenChange::Kind::BackColor,
            "result rows out of order", i);

    // Fuel without MTBE shows the estimate, unless the delivery is too small to change the
    // ratio and the tank stays at or above the threshold.
    const bool estimated = std::floor(tanks.refills[i]) == tanks.refills[i] &&
                           fuzzcheck::Bits(tanks.refills[i]) != fuzzcheck::Bits(-0.0f);
    // Under this text the stored estimate may be either a new whole number or the former bits, so
    // the row alone does not tell whether refills was written. That is what before is needed for.
    if (refillsRow.text == "Incalculable") {
        require(tanks.deliveredpct[i] != 0 || tanks.afterpct[i] != 0,
                "Incalculable for fuel without MTBE that ends below the threshold", i);
        // A ratio of 1 gives no estimate: the former one, whatever it was, stays.
        require(estimated ||
                    fuzzcheck::Bits(tanks.refills[i]) == fuzzcheck::Bits(before.refills[i]),
                "the estimate neither whole nor the former one", i);
    } else {
        // A negative zero equals its own floor, so the whole-number test alone would let it
        // through; estimated excludes it by its bits.
        require(estimated, "the estimate not a whole number, or a negative zero", i);
        require(tanks.deliveredpct[i] == 0 &&
                    refillsRow.text == mtbe::SignedNumberText(tanks.refills[i]),
                "the refills row does not show the stored estimate", i);
    }
    if (tanks.afterpct[i] == 0) {
        require(tanks.refills[i] == 0, "an estimate kept below the threshold", i);
        require(afterRow.text == "less than 0.6" && labelRow.text == "  NO " &&
                    labelColor.color == mtbe::LightGreen,
                "below the threshold without less than 0.6, NO and light green", i);
    } else {
        require(afterRow.text == mtbe::PatternNumberText(tanks.afterpct[i], "0.00") &&
                    labelRow.text == "  YES" && labelColor.color == mtbe::LightYellow,
                "at the threshold without the percentage, YES and light yellow", i);
    }
}

} // namespace

// Runs Calculate once on four drawn columns, then puts each column in one of three cases: skipped
// because of a marker or a number beyond the single range, no delivery, or calculated.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    mtbe::tankset tanks;
    std::array<mtbe::ColumnTexts, mtbe::TankCount> columns;
    // The gallons and deliveredpct are not drawn and start at 0 from their initializers. refills
    // and beforepct may start negative, and a skipped column must give them back bit for bit.
    for (int i = 0; i < mtbe::TankCount; ++i) {
        tanks.refills[i] = fuzzcheck::FiniteSingle(input);
        tanks.beforepct[i] = fuzzcheck::FiniteSingle(input);
        tanks.afterpct[i] = std::fabs(fuzzcheck::FiniteSingle(input));
        columns[i].Text0 = input.ConsumeRandomLengthString(24);
        columns[i].Text1 = numberBoxText(input);
        columns[i].Text2 = numberBoxText(input);
        columns[i].Text3 = numberBoxText(input);
        columns[i].Text4 = numberBoxText(input);
    }
    // Must be copied before Calculate writes to tanks, since skipped columns and kept estimates
    // are compared with it.
    const mtbe::tankset before = tanks;
    const auto changes = mtbe::Calculate(columns, tanks);

    for (int i = 0; i < mtbe::TankCount; ++i) {
        const mtbe::ColumnTexts& texts = columns[i];
        require(tanks.tankname[i] == texts.Text0, "the name not copied", i);
        for (float number : numbersOf(tanks, i))
            require(std::isfinite(number), "a non-finite number reached the tank set", i);

        const bool holdsMarker = texts.Text1 == mtbe::Marker || texts.Text2 == mtbe::Marker ||
                                 texts.Text3 == mtbe::Marker || texts.Text4 == mtbe::Marker;
        const std::array<const std::string*, 4> numberTexts = {&texts.Text1, &texts.Text2,
                                                               &texts.Text3, &texts.Text4};
        // Collects the boxes whose reading overflows a single: 1 followed by 39 zeros is finite as
        // a double but infinite after the cast. Casting k to ColumnBox needs the first four
        // enumerators to stand for Text1 to Text4 in this order.
        std::vector<mtbe::ColumnBox> beyondRange;
        for (std::size_t k = 0; k < numberTexts.size(); ++k)
            if (std::isinf(static_cast<float>(mtbe::NumberFromText(*numberTexts[k]))))
                beyondRange.push_back(static_cast<mtbe::ColumnBox>(k));
        // The exact number and order of the new markers is checked just for columns that held no
        // marker on entry. The order is that of the boxes, from Text1 to Text4.
        if (!holdsMarker && !beyondRange.empty()) {
            require(changes[i].size() == beyondRange.size(),
                    "not one marker for each number beyond the single range", i);
            for (std::size_t k = 0; k < beyondRange.size(); ++k)
                require(changes[i][k].box == beyondRange[k],
                        "the marker not on the box beyond the single range", i);
        }
        if (holdsMarker || !beyondRange.empty()) {
            require(sameBits(numbersOf(tanks, i), numbersOf(before, i)),
                    "a skipped column changed its numbers", i);
            for (const auto& change : changes[i])
                require(change.kind == mtbe::ScreenChange::Kind::Text &&
                            change.text == mtbe::Marker,
                        "a skipped column got a change other than the marker", i);
            continue;
        }
        // An unskipped column without changes means no delivery. Here afterpct is compared with
        // beforepct as it stands after the call, but refills with the copy taken before it.
        if (changes[i].empty()) {
            require(!(tanks.gallonsdelivered[i] > 0), "a delivery without results", i);
            require(fuzzcheck::Bits(tanks.afterpct[i]) == fuzzcheck::Bits(tanks.beforepct[i]),
                    "no delivery, yet afterpct is not beforepct", i);
            require(fuzzcheck::Bits(tanks.refills[i]) == fuzzcheck::Bits(before.refills[i]),
                    "no delivery, yet the estimate changed", i);
            continue;
        }
        checkCalculated(tanks, before, texts, changes[i], i);
    }
    return 0;
}
