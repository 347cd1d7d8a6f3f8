#include "screens/calcform.h"

#include "core/calculation.h"
#include "core/conversions.h"
#include "core/entrycheck.h"
#include "core/windows1252.h"
#include "printing/failuremessage.h"
#include "printing/screenprint.h"
#include "screens/captionlabel.h"
#include "screens/designunits.h"
#include "screens/filemessages.h"
#include "screens/screenbutton.h"
#include "screens/systemcolors.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace mtbe {

namespace {

using BoxRow = std::array<QLineEdit*, TankCount> calcform::*;

// A box lays out its whole text at every repaint and cursor blink: a name of a megabyte kept a
// core busy while the screen stood idle. Files keep the name whole.
constexpr qsizetype ShownNameLength = 4000;

QString ShownName(const QString& name) {
    if (name.size() <= ShownNameLength)
        return name;
    return name.left(ShownNameLength) + QChar(0x2026); // "..."
}

// Line 5 shows a loaded percentage above 0 as its number, any other as "0.0".
QString Line5Text(float percent) {
    if (percent > 0)
        return QString::fromStdString(PlainNumberText(percent));
    return QStringLiteral("0.0");
}

const std::array<int, TankCount> ColumnLefts{2400, 4125, 5850, 7590};
// Line 1 and Line 3 stand a few twips off the other rows.
const std::array<int, TankCount> NameAndDeliveryLefts{2400, 4128, 5856, 7584};

enum class RowKind { Name, Number, Result };

struct RowDesign {
    BoxRow row;
    const char* objectName;
    RowKind kind;
    int top;
    int height;
    const std::array<int, TankCount>& lefts;
    const char* accessibleName;
};

// The label row's accessible name; a result, once shown, follows it.
constexpr const char* LabelRowName = "MTBE label required";

// Text4(0) stands 30 twips below the other Line 5 boxes.
constexpr int FirstLine5Top = 3960;

const char* Description(RowKind kind) {
    if (kind == RowKind::Name)
        return "Any text. Calculate copies it into the tank's record, which Exit Program saves.";
    if (kind == RowKind::Number)
        return "A number of digits and periods. Any other character turns the whole box into "
               "\"enter value\".";
    return "Result of Calculate, written by the program only.";
}

QString TankPrefix(int index) {
    return QStringLiteral("Tank %1, ").arg(index + 1);
}

struct LabelDesign {
    const char* objectName;
    const char* caption;
    int left, top, width, height;
    bool white;
};

const LabelDesign Labels[] = {
    {"Label7", "Line 1: Tank ID or Name", 90, 1155, 2085, 255, false},
    {"Label1", "Line 2: Gallons of gasoline remaining in tank before delivery", 90, 1530, 2085, 645,
     false},
    {"Label2", "Line 3: Gallons of gasoline delivered", 90, 2310, 2085, 465, false},
    {"Label3", "Line 4: Volume % of MTBE content in delivered fuel (from bill of lading)", 90, 2880,
     2220, 735, false},
    {"Label4", "Line 5: Volume % of MTBE in storage tank before delivery", 120, 3720, 2085, 735,
     false},
    {"Label5", "Volume % of MTBE in storage tank after delivery", 90, 4680, 2205, 510, false},
    {"Label6", "Estimated additional refills needed to remove label", 90, 5235, 2205, 420, false},
    {"Label8", "MTBE label required?", 90, 6000, 2085, 270, true},
};

constexpr std::uint32_t Red = 0x000000FF;

QFont ScreenFont() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 18, FontStyle::Bold);
}
QFont BoxFont() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 8.25, FontStyle::Bold);
}
QFont LabelFont() {
    return DesignFont(QStringLiteral("Times New Roman"), 9.75, FontStyle::Bold);
}

} // namespace

// Members are initialised in the order the class declares them, not the order of this list: files_
// must come before clock_, or it would be given a folder whose clock has been moved out.
calcform::calcform(DataFolder folder, std::function<void()> endProgram, PrinterFactory printers)
    : ScreenWindow(QStringLiteral("MTBE Calculation Form"), 9420, 6495), files_(folder),
      clock_(std::move(folder.clock)), printers_(std::move(printers)),
      endProgram_(std::move(endProgram)) {
    setObjectName(QStringLiteral("calcform"));
    move(Pixels(360), Pixels(1185));
    UseSystemColors(*this);
    setFont(ScreenFont());

    createGrid();
    createLabels();
    createButtons();
    setTabOrder();
    Text0[0]->setFocus();
}

void calcform::createGrid() {
    // Here, not at file scope: the table names the screen's private rows.
    const RowDesign gridRows[] = {
        {&calcform::Text0, "Text0", RowKind::Name, 1056, 300, NameAndDeliveryLefts,
         "Line 1: Tank ID or Name"},
        {&calcform::Text1, "Text1", RowKind::Number, 1710, 300, ColumnLefts,
         "Line 2: Gallons of gasoline remaining in tank before delivery"},
        {&calcform::Text2, "Text2", RowKind::Number, 2400, 300, NameAndDeliveryLefts,
         "Line 3: Gallons of gasoline delivered"},
        {&calcform::Text3, "Text3", RowKind::Number, 3120, 300, ColumnLefts,
         "Line 4: Volume % of MTBE content in delivered fuel (from bill of lading)"},
        {&calcform::Text4, "Text4", RowKind::Number, 3930, 300, ColumnLefts,
         "Line 5: Volume % of MTBE in storage tank before delivery"},
        {&calcform::Text5, "Text5", RowKind::Result, 4755, 300, ColumnLefts,
         "Volume % of MTBE in storage tank after delivery"},
        {&calcform::Text6, "Text6", RowKind::Result, 5325, 300, ColumnLefts,
         "Estimated additional refills needed to remove label"},
        {&calcform::text7, "text7", RowKind::Result, 5805, 552, ColumnLefts, LabelRowName},
    };
    for (const RowDesign& design : gridRows) {
        std::array<QLineEdit*, TankCount>& row = this->*design.row;
        for (int i = 0; i < TankCount; ++i) {
            auto* box = new QLineEdit(this);
            box->setObjectName(
                QStringLiteral("%1(%2)").arg(QLatin1String(design.objectName)).arg(i));
            const int top = (design.row == &calcform::Text4 && i == 0) ? FirstLine5Top : design.top;
            box->setGeometry(TwipsRect(design.lefts[i], top, 1212, design.height));
            box->setMaxLength(std::numeric_limits<int>::max());
            box->setAccessibleName(TankPrefix(i) + QLatin1String(design.accessibleName));
            box->setAccessibleDescription(QLatin1String(Description(design.kind)));
            // The label row shows the screen font; set it, not inherited, because replacing
            // one style sheet by another drops an inherited font.
            box->setFont(design.row == &calcform::text7 ? ScreenFont() : BoxFont());
            if (design.kind == RowKind::Result) {
                box->setEnabled(false);
                // Results stay as readable as typed text although the box is disabled.
                QPalette palette = box->palette();
                palette.setColor(QPalette::Disabled, QPalette::Text,
                                 palette.color(QPalette::Active, QPalette::Text));
                box->setPalette(palette);
            }
            row[i] = box;
        }
    }
    // One space reads as no number: an untouched column counts as one without a delivery.
    for (int i = 0; i < TankCount; ++i) {
        Text1[i]->setText(QStringLiteral(" "));
        Text2[i]->setText(QStringLiteral(" "));
        Text3[i]->setText(QStringLiteral(" "));
    }
    for (BoxRow numberRow :
         {&calcform::Text1, &calcform::Text2, &calcform::Text3, &calcform::Text4}) {
        const std::array<QLineEdit*, TankCount>& row = this->*numberRow;
        for (int i = 0; i < TankCount; ++i)
            connect(row[i], &QLineEdit::textChanged, this,
                    [this, &row, i] { numberBoxChange(row, i); });
    }
    for (int i = 0; i < TankCount; ++i) {
        connect(Text0[i], &QLineEdit::textChanged, this, [this, i] { nameBoxChange(i); });
        connect(text7[i], &QLineEdit::textChanged, this, [this, i] { labelRowChange(i); });
    }
    // Only the first label box has a colour of its own before any result; the other three
    // show the toolkit's box colours until Calculate colours them.
    setLabelRowColor(0, White);

    Text8 = new QLineEdit(this);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setGeometry(TwipsRect(240, 6360, 1815, 435));
    Text8->setFrame(false);
    Text8->setFont(LabelFont());
    Text8->setFocusPolicy(Qt::NoFocus);
    Text8->setMaxLength(std::numeric_limits<int>::max());
    Text8->hide();
}

void calcform::createLabels() {
    auto* title = new CaptionLabel(QStringLiteral("Voskrel Pendrova"), this);
    title->setObjectName(QStringLiteral("Label9"));
    title->setGeometry(TwipsRect(2880, 0, 4215, 375));
    UseFixedColors(*title, White, Black);

    for (const LabelDesign& design : Labels) {
        auto* label = new CaptionLabel(QLatin1String(design.caption), this);
        label->setObjectName(QLatin1String(design.objectName));
        label->setGeometry(TwipsRect(design.left, design.top, design.width, design.height));
        label->setFont(LabelFont());
        if (design.white)
            UseFixedColors(*label, White, Black);
    }

    auto* rule = new QWidget(this);
    rule->setObjectName(QStringLiteral("Line1"));
    // The line runs from (120, 4560) to (9120, 4560), 5 pixels wide, centred on its y.
    rule->setGeometry(Pixels(120), Pixels(4560) - 2, Pixels(9120) - Pixels(120) + 1, 5);
    UseFixedColors(*rule, Red, Black);
}

void calcform::createButtons() {
    const std::pair<QPushButton * calcform::*, ButtonDesign> buttons[] = {
        {&calcform::Command3,
         {"Command3", "Print", 480, 600, 1812, 276, "Prints this screen with the date and time."}},
        {&calcform::Command4,
         {"Command4", "Help", 2640, 600, 1812, 276, "Shows the instructions."}},
        {&calcform::Command1,
         {"Command1", "Calculate", 4680, 600, 1812, 276,
          "Calculates every tank whose boxes hold numbers and shows the results."}},
        {&calcform::Command2,
         {"Command2", "Exit Program", 6960, 600, 1812, 276,
          "Saves the tanks as last calculated and ends the program."}},
    };
    // The buttons' face is system colour 5, like the screen's.
    QPalette buttonPalette = palette();
    buttonPalette.setColor(QPalette::Button, buttonPalette.color(QPalette::Base));
    for (const auto& [member, design] : buttons) {
        QPushButton* button = MakeButton(*this, design, BoxFont());
        button->setPalette(buttonPalette);
        this->*member = button;
    }
    connect(Command1, &QPushButton::clicked, this, &calcform::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &calcform::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &calcform::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &calcform::helpRequested);
}

void calcform::setTabOrder() {
    QWidget* previous = nullptr;
    auto chain = [&](QWidget* next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (BoxRow row :
         {&calcform::Text0, &calcform::Text1, &calcform::Text2, &calcform::Text3, &calcform::Text4})
        for (QLineEdit* box : this->*row)
            chain(box);
    for (QPushButton* button : {Command1, Command2, Command3, Command4})
        chain(button);
}

void calcform::Load() {
    const LoadOutcome outcome = files_.load(tankset_);
    for (int i = 0; i < TankCount; ++i) {
        wholeNames_[i] = outcome.names[i];
        Text0[i]->setText(ShownName(outcome.names[i]));
        Text4[i]->setText(Line5Text(outcome.percentages[i]));
    }
    if (outcome.damaged)
        QTimer::singleShot(0, this, [this, outcome] { ShowLoadProblem(this, outcome); });
}

void calcform::setLabelRowColor(int index, std::uint32_t bgr) {
    // A style sheet, not the palette: only a style sheet background shows on a disabled box.
    // Its text is black on every one of the light label colours, whatever the theme.
    text7[index]->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; }")
                                    .arg(ColorFromBgr(bgr).name(), ColorFromBgr(Black).name()));
}

// Judges the whole text after each change, not the key pressed. A letter typed after 12 replaces
// all of 12a by the marker. Adding a digit to the marker, or deleting one letter of it, brings the
// marker back, so the operator must replace the text as a whole.
void calcform::numberBoxChange(const std::array<QLineEdit*, TankCount>& row, int index) {
    QLineEdit* box = row[index];
    // Runs again, nested, on the marker; writing the marker over itself then raises nothing.
    if (ChangeRuleRejects(box->text().toStdString()))
        box->setText(QString::fromUtf8(Marker.data(), static_cast<qsizetype>(Marker.size())));
}

void calcform::nameBoxChange(int index) {
    QLineEdit* box = Text0[index];
    if (box->text().size() <= ShownNameLength || box->text() == ShownName(wholeNames_[index]))
        return;
    // Typed or pasted, a name too long to show whole is kept aside and shown cut short, as a
    // loaded one is; this runs again, nested, on the shorter text and leaves it.
    wholeNames_[index] = box->text();
    box->setText(ShownName(wholeNames_[index]));
}

// Keeps the accessible name in step with the box. At index 1 a result of YES gives "Tank 2, MTBE
// label required: YES"; a text of spaces counts as no result and leaves the bare name.
void calcform::labelRowChange(int index) {
    const QString result = text7[index]->text().trimmed();
    QString name = TankPrefix(index) + QLatin1String(LabelRowName);
    if (!result.isEmpty())
        name += QStringLiteral(": ") + result;
    text7[index]->setAccessibleName(name);
}

QString calcform::nameInColumn(int index) const {
    const QString shown = Text0[index]->text();
    return shown == ShownName(wholeNames_[index]) ? wholeNames_[index] : shown;
}

void calcform::Command1_Click() {
    std::array<ColumnTexts, TankCount> columns;
    // A name too long for previous.txt to carry is not stored: the tank keeps the one it had.
    std::vector<int> namesTooLong;
    // The files hold names in Windows-1252: Line 1 shows a stored name as they will hold it,
    // each character they cannot hold as "?", so the screen and the paper agree with them.
    std::array<std::optional<QString>, TankCount> heldNames;
    for (int i = 0; i < TankCount; ++i) {
        const QString name = nameInColumn(i);
        const bool tooLong = name.size() > MaxTankNameLength;
        if (tooLong)
            namesTooLong.push_back(i);
        const std::string held = FromWindows1252(ToWindows1252(name.toStdString()));
        if (!tooLong && QString::fromStdString(held) != name)
            heldNames[i] = QString::fromStdString(held);
        columns[i] = {tooLong ? tankset_.tankname[i] : held, Text1[i]->text().toStdString(),
                      Text2[i]->text().toStdString(), Text3[i]->text().toStdString(),
                      Text4[i]->text().toStdString()};
    }
    const std::array<ScreenChanges, TankCount> changes = Calculate(columns, tankset_);
    // In the order of ColumnBox.
    const std::array<BoxRow, 7> rows{&calcform::Text1, &calcform::Text2, &calcform::Text3,
                                     &calcform::Text4, &calcform::Text5, &calcform::Text6,
                                     &calcform::text7};
    for (int i = 0; i < TankCount; ++i) {
        if (heldNames[i]) {
            wholeNames_[i] = *heldNames[i];
            Text0[i]->setText(ShownName(*heldNames[i]));
        }
        for (const ScreenChange& change : changes[i]) {
            if (change.kind == ScreenChange::Kind::BackColor) {
                setLabelRowColor(i, change.color);
                continue;
            }
            QLineEdit* box = (this->*rows[static_cast<std::size_t>(change.box)])[i];
            box->setText(QString::fromStdString(change.text));
        }
    }
    if (!namesTooLong.empty())
        ShowNameTooLong(this, namesTooLong);
}

void calcform::Command2_Click() {
    if (ended_)
        return;
    if (const auto failure = files_.save(tankset_); !failure || settleSaveFailure(*failure))
        endProgram();
}

std::optional<SaveFailure> calcform::endSession(const std::function<bool()>& mayAskOperator) {
    if (ended_)
        return std::nullopt;
    const auto failure = files_.save(tankset_);
    if (!failure) {
        endProgram();
        return std::nullopt;
    }
    if (!mayAskOperator || !mayAskOperator())
        return failure;
    if (settleSaveFailure(*failure))
        endProgram();
    return std::nullopt;
}

bool calcform::settleSaveFailure(SaveFailure failure) {
    for (;;) {
        const AfterSaveFailure choice = AskAfterSaveFailure(this, failure);
        if (choice == AfterSaveFailure::StayInProgram)
            return false;
        if (choice == AfterSaveFailure::ExitWithoutSaving)
            return true;
        if (choice == AfterSaveFailure::SaveWithoutKeeping)
            files_.replaceWithoutKeeping();
        const auto again = files_.save(tankset_);
        if (!again)
            return true;
        failure = *again;
    }
}

void calcform::endProgram() {
    ended_ = true;
    endProgram_();
}

void calcform::Command3_Click() {
    const std::unique_ptr<Printer> printer = printers_();
    // The design area reaches down to the time stamp box, which stands below it.
    const QRect form = designArea().united(Text8->geometry());
    if (const auto failure = PrintCalculationScreen(*this, form, *Text8, *printer, clock_()))
        QMessageBox::warning(this, windowTitle(),
                             FailureMessage(PrintedDocument::CalculationScreen, *failure));
}

} // namespace mtbe
