#include "core/calculation.h"

#include "core/conversions.h"
#include "core/entrycheck.h"

#include <algorithm>
#include <cmath>

namespace mtbe {

namespace {

constexpr float PercentageCap = 15.0f;
constexpr float ZeroSubstitute = 0.00001f;
constexpr double LabelThresholdForLog = 0.6;

// Step 5 in single precision; where a product or sum leaves the single range, the same
// formula in double precision, rounded once to a single.
float AfterDeliveryPercentage(float beforepct, float gallonsremaining, float deliveredpct,
                              float gallonsdelivered) {
    const float gallons = gallonsremaining + gallonsdelivered;
    const float percentage =
        (beforepct * gallonsremaining + deliveredpct * gallonsdelivered) / gallons;
    // An overflowing product or sum shows as a quotient that is not finite.
    if (std::isfinite(gallons) && std::isfinite(percentage))
        return percentage;
    const double wideMtbe = static_cast<double>(beforepct) * gallonsremaining +
                            static_cast<double>(deliveredpct) * gallonsdelivered;
    const double wideGallons = static_cast<double>(gallonsremaining) + gallonsdelivered;
    return static_cast<float>(wideMtbe / wideGallons);
}

float DilutionRatio(float gallonsremaining, float gallonsdelivered) {
    const float gallons = gallonsremaining + gallonsdelivered;
    if (std::isfinite(gallons))
        return gallonsremaining / gallons;
    return static_cast<float>(static_cast<double>(gallonsremaining) /
                              (static_cast<double>(gallonsremaining) + gallonsdelivered));
}

ScreenChange TextChange(ColumnBox box, std::string text) {
    return {box, ScreenChange::Kind::Text, std::move(text)};
}

ScreenChange ColorChange(ColumnBox box, std::uint32_t color) {
    return {box, ScreenChange::Kind::BackColor, {}, color};
}

// The Line 2 to Line 5 texts of a column, in box order.
using NumberTexts = std::array<const std::string*, 4>;

bool HoldsMarker(const NumberTexts& numbers) {
    return std::ranges::any_of(numbers, [](const std::string* text) { return *text == Marker; });
}

// A number beyond the single range is treated as a rejected entry: its box gets the marker.
// So is a negative one, which the entry check never lets through but would make the mean of
// step 5 divide by zero or less.
ScreenChanges MarkUnusableNumbers(const NumberTexts& numbers) {
    ScreenChanges changes;
    for (std::size_t box = 0; box < numbers.size(); ++box) {
        const float number = static_cast<float>(NumberFromText(*numbers[box]));
        if (std::isinf(number) || number < 0)
            changes.push_back(TextChange(static_cast<ColumnBox>(box), std::string(Marker)));
    }
    return changes;
}

} // namespace

ScreenChanges CalculateTank(const std::string& line2, const std::string& line3,
                            const std::string& line4, const std::string& line5, tankrecord tank) {
    tank.gallonsremaining = static_cast<float>(NumberFromText(line2));
    tank.gallonsdelivered = static_cast<float>(NumberFromText(line3));
    tank.deliveredpct = static_cast<float>(NumberFromText(line4));
    tank.beforepct = static_cast<float>(NumberFromText(line5));

    if (!(tank.gallonsdelivered > 0)) {
        tank.afterpct = tank.beforepct;
        return {};
    }

    ScreenChanges changes;
    changes.reserve(6); // two caps, three row texts and a colour
    if (tank.deliveredpct > PercentageCap) {
        tank.deliveredpct = PercentageCap;
        changes.push_back(TextChange(ColumnBox::Text3, "15"));
    }
    if (tank.beforepct > PercentageCap) {
        tank.beforepct = PercentageCap;
        changes.push_back(TextChange(ColumnBox::Text4, "15"));
    }
    if (tank.beforepct == 0)
        tank.beforepct = ZeroSubstitute;
    if (tank.gallonsremaining == 0)
        tank.gallonsremaining = ZeroSubstitute;

    tank.afterpct = AfterDeliveryPercentage(tank.beforepct, tank.gallonsremaining,
                                            tank.deliveredpct, tank.gallonsdelivered);
    const float ratio = DilutionRatio(tank.gallonsremaining, tank.gallonsdelivered);
    const double refillQuotient =
        (std::log(LabelThresholdForLog) - std::log(static_cast<double>(tank.beforepct))) /
        std::log(static_cast<double>(ratio));
    // A ratio of 1 divides by a zero logarithm: the former estimate stays.
    const bool estimated = std::isfinite(refillQuotient);
    if (estimated)
        tank.refills = static_cast<float>(WholeFloor(refillQuotient));

    const bool belowThreshold = tank.afterpct < LabelThreshold;
    if (belowThreshold)
        tank.refills = 0;
    if (tank.refills == 0)
        tank.refills = 0; // never a negative zero

    const bool incalculable = tank.deliveredpct != 0 || (!estimated && !belowThreshold);
    changes.push_back(TextChange(ColumnBox::Text6,
                                 incalculable ? "Incalculable" : SignedNumberText(tank.refills)));
    changes.push_back(TextChange(ColumnBox::Text5, belowThreshold
                                                       ? "less than 0.6"
                                                       : PatternNumberText(tank.afterpct, "0.00")));
    if (belowThreshold) {
        changes.push_back(TextChange(ColumnBox::text7, "  NO "));
        changes.push_back(ColorChange(ColumnBox::text7, LightGreen));
        tank.afterpct = 0;
    } else {
        changes.push_back(TextChange(ColumnBox::text7, "  YES"));
        changes.push_back(ColorChange(ColumnBox::text7, LightYellow));
    }
    return changes;
}

std::array<ScreenChanges, TankCount> Calculate(const std::array<ColumnTexts, TankCount>& columns,
                                               tankset& tanks) {
    std::array<ScreenChanges, TankCount> changes;
    for (int column = 0; column < TankCount; ++column) {
        const ColumnTexts& texts = columns[column];
        tanks.tankname[column] = texts.Text0;
        const NumberTexts numbers = {&texts.Text1, &texts.Text2, &texts.Text3, &texts.Text4};
        if (HoldsMarker(numbers))
            continue;
        changes[column] = MarkUnusableNumbers(numbers);
        if (changes[column].empty())
            changes[column] = CalculateTank(texts.Text1, texts.Text2, texts.Text3, texts.Text4,
                                            TankRecord(tanks, column));
    }
    return changes;
}

} // namespace mtbe
