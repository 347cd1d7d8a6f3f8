/*
 * Builds the start screen in its constructor, where the controls become children of the screen and
 * are placed in twips. The buttons pass their clicks on as helpRequested and goRequested, which
 * ScreenMoves answers by hiding this screen and showing the next. Creation order matters, since a
 * later sibling is stacked over an earlier one.
 */
#include "screens/splash.h"

#include "screens/designunits.h"
#include "screens/picturebox.h"
#include "screens/screenbutton.h"
#include "screens/systemcolors.h"
#include "startup/programidentity.h"

#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>

#include <cstdint>
#include <limits>

namespace mtbe {

namespace {

// Read as the BMP it is: letting Qt guess the format loads every image plugin at start.
QPixmap EmblemPicture() {
    QImageReader reader(QStringLiteral(":/emblem.bmp"), "bmp");
    // Naming the format is not enough: with detection on, the reader may still go on to other
    // formats. A failed read gives a null image and so an empty pixmap.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// In 0x00BBGGRR order: blue 0xC0 (192), green 0, red 0.
constexpr std::uint32_t DarkBlue = 0x00C00000;

const char* const TitleText =
    "Voskrel\r\n"
    " \r\n"
    " \r\n"
    "Calculator to Determine the MTBE Content of Gasoline Storage Tanks\r\n";

void SetBoxColors(QWidget* box, std::uint32_t back, std::uint32_t text) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, ColorFromBgr(back));
    palette.setColor(QPalette::Text, ColorFromBgr(text));
    box->setPalette(palette);
}

} // namespace

splash::splash() : ScreenWindow(QStringLiteral("splash"), 7335, 5145) {
    setObjectName(QStringLiteral("splash"));
    UseFixedColors(*this, White, White);

    Text1 = new QTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(2280, 1440, 5175, 3135));
    Text1->setFont(DesignFont(QStringLiteral("Times New Roman"), 18, FontStyle::Regular));
    Text1->setAcceptRichText(false);
    // By default a QTextEdit takes Tab as a character to insert, which would keep keyboard users
    // from reaching the next control.
    Text1->setTabChangesFocus(true);
    SetBoxColors(Text1, DarkBlue, White);
    Text1->setPlainText(QLatin1String(TitleText));
    // Alignment belongs to each text block, so the whole document is selected to centre all lines
    // of the title. This has to follow setPlainText(), which replaces the blocks.
    QTextCursor everything(Text1->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);
    Text1->setAccessibleName(QStringLiteral("Title"));
    Text1->setAccessibleDescription(QStringLiteral("The program's name; typing here changes "
                                                   "only what is shown."));

    Picture1 = new PictureBox(EmblemPicture(), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(4440, 480, 1095, 615));
    Picture1->setAccessibleName(QStringLiteral("Emblem"));
    Picture1->setAccessibleDescription(QStringLiteral("A fuel drop beside the bars of a pump "
                                                      "label."));
    UseSystemColors(*Picture1);

    Command1 =
        MakeButton(*this, {"Command1", "Help", 1800, 5160, 1335, 495, "Shows the instructions."},
                   SystemButtonFace());
    Command2 = MakeButton(
        *this, {"Command2", "Go", 6360, 5160, 1335, 495, "Opens the calculation screen."},
        SystemButtonFace());
    connect(Command1, &QPushButton::clicked, this, &splash::helpRequested);
    connect(Command2, &QPushButton::clicked, this, &splash::goRequested);

    // The version lies inside the title box: 4080 to 4440 twips down, where Text1 spans 1440 to
    // 4575. Created after Text1, it is stacked above it, and with the same colours and no frame it
    // looks like part of the title.
    Text2 = new QLineEdit(QStringLiteral("Version %1").arg(QLatin1String(ProgramVersion)), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(4440, 4080, 1335, 360));
    Text2->setFont(DesignFont(QStringLiteral("Times New Roman"), 9.75, FontStyle::BoldItalic));
    Text2->setFrame(false);
    Text2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // QLineEdit stops at 32767 characters unless told otherwise.
    Text2->setMaxLength(std::numeric_limits<int>::max());
    SetBoxColors(Text2, DarkBlue, White);
    Text2->setAccessibleName(QStringLiteral("Version"));
    Text2->setAccessibleDescription(QStringLiteral("The program's version."));

    QWidget::setTabOrder(Text1, Picture1);
    QWidget::setTabOrder(Picture1, Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Text2);
    Text1->setFocus();
}

} // namespace mtbe
