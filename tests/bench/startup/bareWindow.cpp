// The yardstick for the terminal's start-up: a Qt Widgets program that shows
// one frameless window and quits as soon as the window is on the screen,
// which is the least any run of the terminal does.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(640, 480);
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
