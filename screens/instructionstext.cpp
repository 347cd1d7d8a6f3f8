/*
 * Holds the help text as a table of literals, one entry for each line of the box, and joins them
 * into one string on request. The table carries no line ends: InstructionsText() puts CR LF behind
 * every entry, so a blank line is simply an empty literal. Nothing is kept between calls. The text
 * describes the entry lines, messages and buttons the operator meets elsewhere in the program, and
 * no code ties the two together, so a change of wording or behaviour there has to be repeated here
 * by hand.
 */
#include "screens/instructionstext.h"

namespace mtbe {

namespace {

// Six empty lines first put the title some way below the top of the box; text lines are
// indented by five spaces and none is longer than 80 characters.
const char* const Lines[] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "     Instructions for use of the Voskrel's Pendrova",
    "",
    "     1.  General Information:",
    "",
    "     This program was developed by Voskrel's staff to help service-station",
    "     operators comply with the requirement to label gasoline pumps that",
    "     dispense gasoline containing 0.6 volume percent or more MTBE. From the",
    "     information you enter, the program calculates the MTBE content of up to",
    "     4 gasoline storage tanks and determines whether an MTBE label is required",
    "     on their pumps.",
    "     Questions about this program: Fuel Programs Coordinator, telephone",
    "     (555) 010-0199, e-mail fuel.programs@example.org.",
    "",
    "     2.  Instructions:",
    "",
    "     Whatever you enter is saved when you exit the program and is brought",
    "     back when you run the program the next time.",
    "",
    "     * The program handles deliveries of gasoline both with and without MTBE.",
    "\t",
    "     * Information is needed only for the tank(s) that receive a delivery.",
    "     TANKS THAT DID NOT RECEIVE A DELIVERY NEED NO ENTRIES.",
    "",
    "     * Before exiting, print a copy of the results for your records with the",
    "     print button at the top of the screen.",
    "",
    "     Each entry line is explained below.",
    "",
    "     Line 1:  \"Tank ID or Name\":  Enter the names of up to four tanks, for",
    "     example \"Regular 1\", \"Regular 2\", \"Mid-grade\", \"Premium\" or \"Tank 1\" to",
    "     \"Tank 4\". The names need to be entered only once, because they are",
    "     saved; you can change any name at any time by typing over it.",
    "",
    "     Line 2:  \"Gallons of gasoline remaining in tank before delivery\"",
    "     Enter the gallons measured or calculated to be left in the storage tank",
    "     before the delivery. If you enter a letter on this line, the program",
    "     shows \"enter value\": highlight the text and enter the number again,",
    "     without letters.",
    "",
    "     Line 3:  \"Gallons of gasoline delivered\"",
    "     Enter the gallons delivered. If you enter a letter on this line, the",
    "     program shows \"enter value\": highlight the text and enter the number",
    "     again, without letters.",
    "",
    "     Line 4:  \"Volume % of MTBE content in delivered fuel (from bill of lading)\"",
    "     Enter the MTBE content stated on the bill of lading or other transfer",
    "     document. When it gives the content as less than 0.6 volume percent,",
    "     enter 0 (zero); when it gives \"Greater than or equal to 0.6 volume",
    "     percent\" or states \"contains MTBE\", enter 15 (fifteen). If you enter a",
    "     letter on this line, the program shows \"enter value\": highlight the text",
    "     and enter the number again, without letters.",
    "",
    "     Line 5:  \"Volume % of MTBE in storage tank before delivery\"",
    "     THE FIRST TIME YOU USE THE PROGRAM, ENTER 15 UNLESS THE MTBE CONTENT OF",
    "     THE TANK(S) HAS BEEN DETERMINED BY LABORATORY ANALYSIS. After that,",
    "     Line 5 is brought back from the previous calculation; nothing need be",
    "     entered unless the previous result is inaccurate and the correct value",
    "     is known from laboratory analysis. If you enter a letter on this line,",
    "     the program shows \"enter value\": highlight the text and enter the",
    "     number again, without letters.",
    "\t",
    "     3. Results",
    "",
    "     \"Volume % of MTBE in storage tank after delivery\":",
    "     This line shows the MTBE content calculated for the storage tank(s) from",
    "     the data you entered. When the program is closed the value is saved,",
    "     and at the next run it is placed in Line 5, \"Volume % of MTBE in storage",
    "     tank before delivery\".",
    "",
    "     \"Estimated additional refills needed to remove label\":",
    "     This line shows the estimated number of additional gasoline refills",
    "     needed before the MTBE label can be removed.",
    "",
    "     4. Exiting the Program",
    "",
    "     Once the information on a gasoline delivery has been entered, it is",
    "     saved automatically when the \"Exit\" button is pushed.",
    "    NOTE: The \"X\" button in the title bar of the program has been",
    "     deactivated; the program can be closed only with the \"Exit\" button.",
};

} // namespace

// Builds the string anew at each call; the caller owns the result. The help screen is given a
// separate file for "Print Instructions", so an edit to the table does not change what is printed
// from that file: the two have to be kept in step by hand.
QString InstructionsText() {
    // The six empty entries at the head of the table add two characters each, so the title's line
    // begins at index 12 of the result.
    QString text;
    // The loop takes its bounds from the array, so a line can be added or removed with no count to
    // update. The comma after each literal matters: without it the compiler joins two neighbours
    // into one entry, and their lines run together with no break. QLatin1String reads each byte as
    // one character, so a letter that UTF-8 stores in two bytes would show as two characters.
    for (const char* line : Lines)
        text += QLatin1String(line) + QLatin1String("\r\n");
    return text;
}

} // namespace mtbe
