#include "tools/certifica/htmlReport.h"

#include <fstream>

namespace certifica {

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char character : text) {
        switch (character) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += character;
        }
    }
    return out;
}

} // namespace

// A plain list of the cases until the full report lands.
std::string writeReport(const KitRun& run, const std::string& folder)
{
    const std::string file = folder + "relatorio.html";
    std::ofstream page(file, std::ios::binary);
    page << "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Relatório de homologação</title>"
            "</head><body><h1>Relatório de homologação</h1><p>"
         << escaped(run.client) << " — " << escaped(run.peer) << "</p>";
    for (const ScriptOutcome& script : run.scripts) {
        page << "<h2>" << escaped(script.title) << "</h2><ul>";
        for (const CaseOutcome& item : script.cases)
            page << "<li>" << escaped(item.id) << " " << escaped(item.title) << ": "
                 << (item.verdict == Verdict::passed          ? "Aprovado"
                            : item.verdict == Verdict::failed ? "Reprovado"
                                                              : "Não executado")
                 << " " << escaped(item.reason) << "</li>";
        page << "</ul>";
    }
    page << "</body></html>\n";
    return file;
}

} // namespace certifica
