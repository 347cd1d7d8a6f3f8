#include "screens/fontsubstitution.h"
#include "screens/screenmoves.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    mtbe::InstallFontSubstitutions();
    mtbe::UseProportionalDefaultFace();
    mtbe::ScreenMoves screens(mtbe::DataFolder::current());
    if (!screens.start())
        return 1;
    return application.exec();
}
