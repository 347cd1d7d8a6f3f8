#include "screens/fontsubstitution.h"
#include "screens/screenmoves.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    mtbe::InstallFontSubstitutions();
    mtbe::UseProportionalDefaultFace();
    mtbe::ScreenMoves screens(mtbe::DataFolder::current());
    screens.start();
    return application.exec();
}
