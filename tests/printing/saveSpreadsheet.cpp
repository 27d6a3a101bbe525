// Saves a small report as a spreadsheet (XLSX) at the path it is given, as
// the preview's save does, in a process of its own: a test kills it at each
// of its file operations (strace's fault injection) and looks at what the
// next save leaves.

#include "platform/report/controls.h"
#include "platform/report/report.h"
#include "platform/report/reportExport.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s ARQUIVO.xlsx\n", argv[0]);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    namespace report = platform::report;
    report::Report sales;
    for (const char* text : { "Produto", "Pão francês", "Café" }) {
        report::Band& band = sales.addBand();
        band.setHeight(20);
        auto& label = band.add(std::make_unique<report::Label>(&band));
        label.caption = QString::fromUtf8(text);
        label.setWidth(300);
    }
    try {
        report::saveReport(sales, QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
