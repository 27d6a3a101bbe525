/*
 * Turns the outcome of a certification run into one HTML page, its style sheet included, and
 * writes it as relatorio.html in the given folder. writeReport() builds the page in a single
 * string to which the helpers append in document order: the run's facts, the summary, then one
 * table per script. The summary links to rows of those tables; both sides form the anchor with
 * rowId() from the script's index and the case id, so the two must keep the same index. The run's
 * texts pass through escaped() on their way in, and evidence paths through linkPath() before that.
 * Evidence files are linked by relative path, so they have to travel with the page.
 */
#include "tools/certifica/htmlReport.h"

#include "platform/fileReplace.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace certifica {
namespace {

// The page is read on screen and printed to be sent on: widths a line can be
// read at, long words and evidence texts wrapped in their cells, and the
// verdict told by a word and a sign as well as by its colour, so that a page
// printed in black and white says the same.
constexpr std::string_view style = R"css(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0; padding: 24px 32px; font: 14px/1.45 "DejaVu Sans", "Segoe UI", Arial, sans-serif;
  color: #1d232a; background: #fff; }
main { max-width: 1500px; margin: 0 auto; }
h1 { font-size: 24px; margin: 0 0 12px; }
h2 { font-size: 19px; margin: 28px 0 4px; }
h3 { font-size: 15px; margin: 16px 0 6px; }
.roteiro h3 { font-size: 17px; margin: 22px 0 2px; }
a { color: #0b57a4; }
code { font-family: "DejaVu Sans Mono", Consolas, monospace; font-size: 13px; }
.execucao { display: grid; grid-template-columns: max-content 1fr; gap: 2px 16px; margin: 0 0 8px; }
.execucao dt { font-weight: bold; }
.execucao dd { margin: 0; overflow-wrap: anywhere; }
#resumo { border: 1px solid #c9d1d9; border-radius: 6px; padding: 12px 18px; margin: 16px 0 8px; background: #f7f9fb; }
#resumo h2 { margin-top: 0; }
.contagem { display: flex; flex-wrap: wrap; gap: 10px; list-style: none; padding: 0; margin: 0 0 8px; }
.contagem li { border: 1px solid #c9d1d9; border-radius: 4px; padding: 4px 12px; background: #fff; }
.contagem strong { font-size: 17px; margin-right: 4px; }
.falhas { margin: 0; padding-left: 20px; }
.falhas > li { margin: 0 0 8px; overflow-wrap: anywhere; }
.falhas ul { margin: 2px 0 0; padding-left: 18px; }
.arquivo { margin: 0 0 8px; color: #4a5560; overflow-wrap: anywhere; }
table.casos { width: 100%; border-collapse: collapse; table-layout: fixed; margin-bottom: 8px; }
table.casos th, table.casos td { border: 1px solid #c9d1d9; padding: 6px 8px; vertical-align: top; text-align: left;
  overflow-wrap: anywhere; }
table.casos thead th { background: #eef2f6; overflow-wrap: normal; }
col.c-id { width: 6%; } col.c-titulo { width: 14%; } col.c-pedido { width: 21%; } col.c-veredito { width: 13%; }
col.c-verificacoes { width: 21%; } col.c-evidencias { width: 18%; } col.c-tempo { width: 7%; }
td.caso-id { font-weight: bold; }
td.caso-tempo { text-align: right; white-space: nowrap; }
td.caso-veredito { font-weight: bold; }
td.caso-veredito .motivo { font-weight: normal; margin-top: 4px; }
.veredito-aprovado { background: #dff3e4; color: #14532d; }
.veredito-reprovado { background: #fbe1e1; color: #7f1d1d; border-left: 4px solid #b42318 !important; }
.veredito-nao-executado { background: #eceef1; color: #3d4650; }
ul.verificacoes { list-style: none; margin: 0; padding: 0; }
ul.verificacoes li { margin: 0 0 4px; padding-left: 1.3em; text-indent: -1.3em; }
ul.verificacoes .sinal { display: inline-block; width: 1.3em; text-indent: 0; font-weight: bold; }
li.ok .sinal { color: #1a7f37; }
li.falha .sinal { color: #b42318; }
.encontrado { display: block; text-indent: 0; color: #7f1d1d; }
.evidencia { margin: 0 0 6px; }
.evidencia details { margin-top: 2px; }
.evidencia summary { cursor: pointer; color: #4a5560; }
.evidencia pre { margin: 4px 0 0; padding: 6px; max-height: 24em; overflow: auto; background: #f6f8fa;
  border: 1px solid #d8dee4; white-space: pre-wrap; overflow-wrap: anywhere; font-size: 12px; }
.evidencia img { display: block; max-width: 100%; max-height: 120px; border: 1px solid #c9d1d9; margin-top: 2px; }
.vazio { color: #6b7580; }
@media print {
  @page { size: A4 landscape; margin: 12mm; }
  body { padding: 0; font-size: 10.5pt; }
  main { max-width: none; }
  a { color: inherit; }
  #resumo, .veredito-aprovado, .veredito-reprovado, .veredito-nao-executado, thead th {
    -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  h2, h3, .arquivo { break-after: avoid; }
  .evidencia pre { max-height: none; overflow: visible; }
}
)css";

// Serves element text and quoted attributes alike, which is why both kinds of quote are replaced.
// The input is read once and the replacements are never read again, so "a<b" becomes "a&lt;b" and
// its new ampersand stays as it is. The special characters are all ASCII, so the bytes of a UTF-8
// letter pass through whole.
std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A relative path as a link: each byte but the unreserved ones and the
// separator percent-encoded, so that spaces, accents (as their UTF-8 bytes)
// and a ':' that would read as a scheme keep the link inside the folder.
// The runner on Windows may write '\', which a URL does not separate by.
std::string linkPath(std::string_view path)
{
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Where char is signed, a byte of an accented letter is negative and would index outside
        // the hex digits below.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved || byte == '/')
            out += c;
        else if (byte == '\\')
            out += '/';
        else {
            // High half first: a space, 0x20, becomes "%20", and "ã", the bytes C3 A3, becomes
            // "%C3%A3".
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

// An id holds no white space; the case's own id keeps its other characters.
std::string rowId(size_t scriptIndex, const std::string& caseId)
{
    // The index keeps apart equal case ids in two scripts: "A 1" in the second script gives
    // "caso-1-A_1".
    std::string id = "caso-" + std::to_string(scriptIndex) + "-";
    for (const char c : caseId)
        id += (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') ? '_' : c;
    return id;
}

// The attribute goes into class names and data-veredito, so it has to match the "veredito-"
// classes of the style sheet. The sign and the words are what the reader sees.
struct VerdictLook {
    Verdict verdict;
    std::string_view attribute;
    std::string_view sign;
    std::string_view word;
    std::string_view plural;
};

// The order here is the order of the counters in the summary, and the last entry is what lookOf()
// falls back to.
constexpr std::array<VerdictLook, 3> verdictLooks { {
    { Verdict::passed, "aprovado", "✓", "Aprovado", "Aprovados" },
    { Verdict::failed, "reprovado", "✗", "Reprovado", "Reprovados" },
    { Verdict::notRun, "nao-executado", "–", "Não executado", "Não executados" },
} };

const VerdictLook& lookOf(Verdict verdict)
{
    for (const VerdictLook& look : verdictLooks)
        if (look.verdict == verdict)
            return look;
    // A value outside the table is shown as not run, so that a valid reference is returned in any
    // case.
    return verdictLooks.back();
}

std::string secondsText(double seconds)
{
    // Zero or less is shown as a dash instead of a time.
    if (seconds <= 0)
        return "—";
    std::array<char, 32> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "%.1f", seconds);
    std::string text = buffer.data();
    // The decimal point becomes the comma that Portuguese uses: 12.34 is rounded to "12.3" and
    // shown as "12,3 s".
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text + " s";
}

void writeHeader(std::string& page, const KitRun& run)
{
    // Pointers into the run avoid copying its strings; they are used only within this call. A fact
    // with an empty value still gets its line.
    const std::array<std::pair<std::string_view, const std::string*>, 6> facts { {
        { "Cliente", &run.client },
        { "Contraparte", &run.peer },
        { "Modo", &run.mode },
        { "Versão do programa", &run.programVersion },
        { "Início", &run.started },
        { "Fim", &run.finished },
    } };
    page += "<header>\n<h1>Relatório de homologação</h1>\n<dl class=\"execucao\">\n";
    for (const auto& [label, value] : facts)
        page += "<dt>" + std::string(label) + "</dt><dd>" + escaped(*value) + "</dd>\n";
    page += "</dl>\n</header>\n";
}

// Writes one entry of the summary's list of failed checks; the part after the dash is left out
// when nothing was recorded as found.
void writeFailedCheck(std::string& page, const Check& check)
{
    page += "<li>Pedido: " + escaped(check.what);
    if (!check.found.empty())
        page += " — encontrado: " + escaped(check.found);
    page += "</li>\n";
}

void writeSummary(std::string& page, const KitRun& run)
{
    // One counter per entry of verdictLooks, at the same position, so a verdict added to the table
    // gets its counter and its box in the summary without a change here.
    std::array<int, verdictLooks.size()> counts {};
    int total = 0;
    for (const ScriptOutcome& script : run.scripts)
        for (const CaseOutcome& outcome : script.cases) {
            for (size_t i = 0; i < verdictLooks.size(); ++i)
                counts[i] += verdictLooks[i].verdict == outcome.verdict ? 1 : 0;
            ++total;
        }
    // Asks the outcomes themselves instead of a fixed position in counts, so the order of
    // verdictLooks can change without affecting it.
    bool anyFailed = false;
    for (const ScriptOutcome& script : run.scripts)
        for (const CaseOutcome& outcome : script.cases)
            anyFailed = anyFailed || outcome.verdict == Verdict::failed;

    page += "<section id=\"resumo\">\n<h2>Resumo</h2>\n<ul class=\"contagem\">\n";
    // The singular is for exactly 1; zero takes the plural, as in "0 Reprovados".
    for (size_t i = 0; i < verdictLooks.size(); ++i)
        page += "<li class=\"veredito-" + std::string(verdictLooks[i].attribute) + "\" data-veredito=\""
            + std::string(verdictLooks[i].attribute) + "\"><strong>" + std::to_string(counts[i]) + "</strong>"
            + std::string(counts[i] == 1 ? verdictLooks[i].word : verdictLooks[i].plural) + "</li>\n";
    page += "<li data-veredito=\"total\"><strong>" + std::to_string(total) + "</strong>"
        + (total == 1 ? "Caso" : "Casos") + "</li>\n</ul>\n";

    if (!anyFailed) {
        page += "<p class=\"sem-falhas\">Nenhum caso reprovado.</p>\n";
    } else {
        page += "<h3>Casos reprovados</h3>\n<ol class=\"falhas\">\n";
        for (size_t s = 0; s < run.scripts.size(); ++s)
            for (const CaseOutcome& outcome : run.scripts[s].cases) {
                if (outcome.verdict != Verdict::failed)
                    continue;
                // The browser decodes the percent signs before it looks for the row, so an id with
                // accents still matches the plain one written by writeCase(). What linkPath()
                // returns holds no character that needs escaping in an attribute.
                page += "<li class=\"falha\"><a href=\"#" + linkPath(rowId(s, outcome.id)) + "\">" + escaped(outcome.id)
                    + " — " + escaped(outcome.title) + "</a>";
                if (!outcome.reason.empty())
                    page += ": <span class=\"motivo\">" + escaped(outcome.reason) + "</span>";
                // Gathered apart so that the list's tags are written only if a check failed; a
                // case can be reproved with a reason alone, and an empty list would then be left
                // on the page.
                std::string failedChecks;
                for (const Check& check : outcome.checks)
                    if (!check.passed)
                        writeFailedCheck(failedChecks, check);
                if (!failedChecks.empty())
                    page += "\n<ul class=\"verificacoes-falhas\">\n" + failedChecks + "</ul>";
                page += "</li>\n";
            }
        page += "</ol>\n";
    }
    page += "</section>\n";
}

// Fills the checks cell of a case's row. A case with no checks gets a dash, so that the cell does
// not look forgotten.
void writeChecks(std::string& page, const std::vector<Check>& checks)
{
    if (checks.empty()) {
        page += "<span class=\"vazio\">—</span>";
        return;
    }
    page += "<ul class=\"verificacoes\">";
    for (const Check& check : checks) {
        page += check.passed ? "<li class=\"ok\"><span class=\"sinal\">✓</span>"
                             : "<li class=\"falha\"><span class=\"sinal\">✗</span>";
        page += escaped(check.what);
        // What was found is told for failed checks only; on a passed one it is ignored even if
        // present.
        if (!check.passed && !check.found.empty())
            page += "<span class=\"encontrado\">Encontrado: " + escaped(check.found) + "</span>";
        page += "</li>";
    }
    page += "</ul>";
}

// Fills the evidence cell with one block per item, in the order the run recorded them.
void writeEvidence(std::string& page, const std::vector<Evidence>& evidence)
{
    if (evidence.empty()) {
        page += "<span class=\"vazio\">—</span>";
        return;
    }
    for (const Evidence& item : evidence) {
        // Encoded as a URL first and then escaped for the attribute. The label is for reading, so
        // it falls back to the path as written: "fotos\tela 1.png" is shown like that but linked
        // as "fotos/tela%201.png".
        const std::string href = escaped(linkPath(item.path));
        const std::string label = escaped(item.label.empty() ? item.path : item.label);
        page += "<div class=\"evidencia\">";
        switch (item.kind) {
        case Evidence::Kind::text:
            // A browser drops the newline right after <pre>: one of ours, so
            // that a text's own first line break stays.
            page += "<a href=\"" + href + "\">" + label + "</a><details><summary>Mostrar o texto</summary><pre>\n"
                + escaped(item.inlineText) + "</pre></details>";
            break;
        case Evidence::Kind::picture:
            // The picture sits inside its own link, so the small view opens the full file. The
            // label serves again as the alternative text, which is what remains if the picture
            // cannot be loaded.
            page += "<a href=\"" + href + "\">" + label + "<img src=\"" + href + "\" alt=\"" + label
                + "\" loading=\"lazy\"></a>";
            break;
        case Evidence::Kind::file:
            page += "<a href=\"" + href + "\">" + label + "</a>";
            break;
        }
        page += "</div>";
    }
}

// Writes one table row. Its seven cells follow the order of the columns and headings in
// writeScript(), so a column added or moved has to change in both.
void writeCase(std::string& page, size_t scriptIndex, const CaseOutcome& outcome)
{
    const VerdictLook& look = lookOf(outcome.verdict);
    // This id is the target of the summary's link. It is escaped but not percent-encoded, since an
    // id attribute is compared as plain text.
    page += "<tr id=\"" + escaped(rowId(scriptIndex, outcome.id)) + "\" data-veredito=\"" + std::string(look.attribute)
        + "\">\n";
    page += "<td class=\"caso-id\">" + escaped(outcome.id) + "</td>\n";
    page += "<td class=\"caso-titulo\">" + escaped(outcome.title) + "</td>\n";
    page += "<td class=\"caso-pedido\">" + escaped(outcome.asked) + "</td>\n";
    page += "<td class=\"caso-veredito veredito-" + std::string(look.attribute) + "\"><span class=\"sinal\">"
        + std::string(look.sign) + "</span> " + std::string(look.word);
    // A case that was not run gives its reason here too, though the summary lists only the failed
    // ones; a reason on a passed case is not shown.
    if (outcome.verdict != Verdict::passed && !outcome.reason.empty())
        page += "<div class=\"motivo\">" + escaped(outcome.reason) + "</div>";
    page += "</td>\n<td class=\"caso-verificacoes\">";
    writeChecks(page, outcome.checks);
    page += "</td>\n<td class=\"caso-evidencias\">";
    writeEvidence(page, outcome.evidence);
    page += "</td>\n<td class=\"caso-tempo\">" + secondsText(outcome.seconds) + "</td>\n</tr>\n";
}

// Writes a script's heading and table. The index must be the script's place in run.scripts, as
// writeSummary() counts it, or the links of the failed cases lead to the wrong row. A script
// without cases still gets its headings over an empty body.
void writeScript(std::string& page, size_t scriptIndex, const ScriptOutcome& script)
{
    page += "<section class=\"roteiro\">\n<h3>" + escaped(script.title) + "</h3>\n";
    page += "<p class=\"arquivo\">Arquivo: <code>" + escaped(script.file) + "</code></p>\n";
    page += "<table class=\"casos\" data-roteiro=\"" + escaped(script.file) + "\">\n";
    // The table has a fixed layout, so these classes set the widths, not the contents. In the
    // style sheet they add up to 100%: 6 + 14 + 21 + 13 + 21 + 18 + 7.
    page += "<colgroup><col class=\"c-id\"><col class=\"c-titulo\"><col class=\"c-pedido\"><col class=\"c-veredito\">"
            "<col class=\"c-verificacoes\"><col class=\"c-evidencias\"><col class=\"c-tempo\"></colgroup>\n";
    page += "<thead><tr><th>Caso</th><th>Título</th><th>O que o roteiro pede</th><th>Veredito</th>"
            "<th>Verificações</th><th>Evidências</th><th>Tempo</th></tr></thead>\n<tbody>\n";
    for (const CaseOutcome& outcome : script.cases)
        writeCase(page, scriptIndex, outcome);
    page += "</tbody>\n</table>\n</section>\n";
}

} // namespace

std::string writeReport(const KitRun& run, const std::string& folder)
{
    // The style sheet goes in unescaped, because entities are not decoded inside a style element;
    // it must therefore never contain the closing tag. The client and the start time come from the
    // run and are escaped, as everywhere else.
    std::string page = "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Relatório de homologação — "
        + escaped(run.client) + " — " + escaped(run.started) + "</title>\n<style>" + std::string(style)
        + "</style>\n</head>\n<body>\n<main>\n";
    writeHeader(page, run);
    writeSummary(page, run);
    page += "<h2 class=\"casos-titulo\">Casos</h2>\n";
    for (size_t s = 0; s < run.scripts.size(); ++s)
        writeScript(page, s, run.scripts[s]);
    page += "</main>\n</body>\n</html>\n";

    std::string path = folder;
    // A separator is added only where one is missing: "saida" and "saida/" both give
    // "saida/relatorio.html". An empty folder gets none, which keeps the path relative to the
    // working directory instead of the root.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += "relatorio.html";
    // Handed over only once the page is complete, so an exception while building it leaves the
    // report of an earlier run as it was.
    platform::replaceFile(path, page, platform::Durability::Cached);
    return path;
}

} // namespace certifica
