// Trelvik: downloads a GPS logger's track log over a serial line.

#include <QApplication>
#include <QStyleFactory>
#include <clocale>

#include "app/qt/form1.h"
#include "platform/app_title.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::setlocale(LC_TIME, "");  // start and end lines follow the user's regional formats
    // Fusion honours the window's caption colours on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QString::fromStdString(platform::ApplicationTitle()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/trelvik-32.png")));

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
