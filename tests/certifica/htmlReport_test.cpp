/*
 * Checks the HTML report as a browser shows it, not as the text that was written. A fixed sample
 * run is written to a folder together with its evidence files, Chromium loads the page, and the
 * dumped DOM is read back into a tree that the tests search. They compare its rows, summary, links
 * and texts with the run. One further test looks for a colour in a screenshot and another expects
 * an error for a missing folder. The expected ids and counts are spelt out in the tests, so a
 * change to the sample run must be carried into them.
 */
#include "tools/certifica/htmlReport.h"

#include "domTree.h"
#include "headlessChromium.h"
#include "platform/qtText.h"
#include "support/testInstallation.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace certifica;

namespace {

// Holds a tag, an ampersand and quotes. Written without escaping it would add a script element to
// the page and lose part of the title's text.
const std::string hostileTitle = "Cancelamento <script>alert('x')</script> da venda & estorno";
// An HTML parser drops a line break that comes directly after <pre>. The leading one here comes
// back only if the page makes up for that.
const std::string receiptText = "\nTransação não autorizada\n<b>Código 05</b> & \"fim\"\n";
const std::string failedReason = "O comprovante não trouxe o NSU do cancelamento.";

// Two scripts, one case of each verdict, and the same case id in both (ids
// are only unique within a script). The evidence lies under names with
// spaces and accents, as the runner names them after the cases.
KitRun sampleRun()
{
    KitRun run;
    run.client = "tefdial";
    run.peer = "gerenciador de teste";
    run.mode = "automático";
    run.programVersion = "0.1.0";
    run.started = "04/01/2027 09:15:02";
    run.finished = "04/01/2027 09:21:47";

    ScriptOutcome sales { "Roteiro de vendas com cartão", "roteiros/vendas com cartão.json", {} };
    // The passed case carries a text and a picture, so the page has to show both an inline text
    // and a thumbnail.
    sales.cases.push_back({ "1.1", "Venda de débito à vista",
        "Fazer uma venda de débito de R$ 10,00 e imprimir as duas vias do comprovante.", Verdict::passed, "",
        { { "O PDV recebe a resposta aprovada", true, "" }, { "Duas vias impressas", true, "" } },
        { { "Resposta ao PDV", "evidências/caso 1.1/resposta.001", Evidence::Kind::text, "000-000 = CRT\n" },
            { "Comprovante impresso", "evidências/caso 1.1/comprovante.png", Evidence::Kind::picture, "" } },
        12.34 });
    // One check holds and one fails, so the summary can be shown to list only the failed one. The
    // evidence is a text, shown inline, and a plain file, which is only linked.
    sales.cases.push_back({ "1.2", hostileTitle,
        "Cancelar a venda anterior; o comprovante deve trazer o NSU do cancelamento.", Verdict::failed, failedReason,
        { { "O cancelamento é confirmado", true, "" },
            { "O comprovante mostra o NSU", false, "Comprovante sem a linha NSU" } },
        { { "Comprovante do cancelamento", "evidências/caso 1.2/comprovante.txt", Evidence::Kind::text, receiptText },
            { "Diário da operação", "evidências/caso 1.2/diário.json", Evidence::Kind::file, "" } },
        3.5 });

    ScriptOutcome bills { "Roteiro de pagamento de contas", "roteiros/contas.json", {} };
    // A case that was not run has a reason but no checks, evidence or duration.
    bills.cases.push_back({ "2.1", "Pagamento de conta com cheque", "Pagar uma conta de R$ 50,00 com cheque.",
        Verdict::notRun, "O gerenciador de teste não tem cenário para este caso.", {}, {}, 0 });
    // Repeats the id of the first script's first case. The row ids stay apart because they carry
    // the script's index: caso-0-1.1 and caso-1-1.1.
    bills.cases.push_back({ "1.1", "Consulta de conta", "Consultar uma conta pelo código de barras.", Verdict::passed,
        "", { { "O valor da conta é mostrado", true, "" } }, {}, 1 });

    run.scripts = { sales, bills };
    return run;
}

// Undoes the encoding of links byte by byte, so "%20" gives a space and "%C3%AA" the two UTF-8
// bytes of "ê". Two hexadecimal digits are expected after each percent sign.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Passes the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The report's folder with the evidence the runner would have left in it.
class ReportFolder {
public:
    // The folder's path is taken from the installation, so that member must stay declared first.
    // The path ends in a slash, and callers append file names to it directly.
    ReportFolder()
        : folder_(installation_.path("homologação 2027/"))
    {
        const KitRun run = sampleRun();
        for (const ScriptOutcome& script : run.scripts)
            for (const CaseOutcome& outcome : script.cases)
                for (const Evidence& evidence : outcome.evidence) {
                    const fs::path file = fs::path(folder_) / evidence.path;
                    fs::create_directories(file.parent_path());
                    // The picture has to be a real PNG for the browser to be able to load it.
                    if (evidence.kind == Evidence::Kind::picture) {
                        QImage picture(240, 320, QImage::Format_RGB32);
                        picture.fill(QColor(0xe4, 0xe4, 0xe4));
                        if (!picture.save(toQString(file.string()), "PNG"))
                            throw std::runtime_error("cannot write " + file.string());
                    } else {
                        // Evidence of the plain file kind has no inline text, so the added braces
                        // keep its file from being empty.
                        installation_.write("homologação 2027/" + evidence.path, evidence.inlineText + "{}");
                    }
                }
        // Comes after the evidence is in place, because writing it is what creates the folder that
        // the report needs.
        page_ = writeReport(run, folder_);
    }

    const std::string& folder() const { return folder_; }
    const std::string& page() const { return page_; }

private:
    TestInstallation installation_;
    std::string folder_;
    std::string page_;
};

// The report is written when the fixture is built, and SetUp then has the browser load it, so each
// test has a folder, a browser run and a tree of its own.
class ReportInBrowser : public ::testing::Test {
protected:
    void SetUp() override { dom_ = parseDom(renderedDom(report_.page())); }

    const DomNode& element(const std::string& id) const
    {
        const DomNode* found = dom_->findById(id);
        // A missing element throws, because a function returning a reference cannot use a fatal
        // assertion. The test framework reports the exception as a failure of the test.
        if (found == nullptr)
            throw std::runtime_error("no element #" + id + " in the page");
        return *found;
    }

    // Anything but exactly one cell gives a text such as "<2 cells>", which fails the comparison
    // with the expected text and shows the count.
    static std::string cellText(const DomNode& row, const std::string& cellClass)
    {
        const auto cells = row.findAllOfClass(cellClass);
        return cells.size() == 1 ? cells.front()->textContent() : "<" + std::to_string(cells.size()) + " cells>";
    }

    ReportFolder report_;
    // Owns the nodes that the tests' pointers and references lead to.
    std::unique_ptr<DomNode> dom_;
};

TEST_F(ReportInBrowser, EachCaseIsOneRowOfItsScriptsTableWithItsVerdict)
{
    struct Row {
        std::string script;
        std::string id;
        std::string caseId;
        std::string title;
        std::string verdict;
        std::string verdictWord;
    };
    // The first number in a row's id is the script's place in the run, from zero, and the rest is
    // the case's own id. The verdict attribute has neither accent nor space, while the word shown
    // to the reader has both.
    const std::vector<Row> rows {
        { "roteiros/vendas com cartão.json", "caso-0-1.1", "1.1", "Venda de débito à vista", "aprovado", "Aprovado" },
        { "roteiros/vendas com cartão.json", "caso-0-1.2", "1.2", hostileTitle, "reprovado", "Reprovado" },
        { "roteiros/contas.json", "caso-1-2.1", "2.1", "Pagamento de conta com cheque", "nao-executado",
            "Não executado" },
        { "roteiros/contas.json", "caso-1-1.1", "1.1", "Consulta de conta", "aprovado", "Aprovado" },
    };

    const auto tables
        = dom_->findAll([](const DomNode& node) { return node.tag == "table" && node.hasClass("casos"); });
    // Fatal, since both tables are taken by index below.
    ASSERT_EQ(tables.size(), 2U);
    EXPECT_EQ(tables[0]->attribute("data-roteiro"), "roteiros/vendas com cartão.json");
    EXPECT_EQ(tables[1]->attribute("data-roteiro"), "roteiros/contas.json");
    for (const DomNode* table : tables) {
        // Only rows with a verdict count, so a heading row would not upset the number.
        const auto caseRows = table->findAll(
            [](const DomNode& node) { return node.tag == "tr" && node.attributes.contains("data-veredito"); });
        EXPECT_EQ(caseRows.size(), 2U) << table->attribute("data-roteiro");
    }

    for (const Row& expected : rows) {
        SCOPED_TRACE(expected.id);
        const DomNode& row = element(expected.id);
        EXPECT_EQ(row.tag, "tr");
        EXPECT_EQ(row.attribute("data-veredito"), expected.verdict);
        EXPECT_EQ(cellText(row, "caso-id"), expected.caseId);
        EXPECT_EQ(cellText(row, "caso-titulo"), expected.title);
        EXPECT_NE(cellText(row, "caso-veredito").find(expected.verdictWord), std::string::npos);
        // The node is searched for by its address, not its id, which proves that this very row
        // lies inside its script's table.
        const auto owners = tables[expected.script == "roteiros/contas.json" ? 1 : 0]->findAll(
            [&](const DomNode& node) { return &node == &row; });
        EXPECT_EQ(owners.size(), 1U) << "the row is not in its script's table";
    }

    const DomNode& failed = element("caso-0-1.2");
    EXPECT_NE(cellText(failed, "caso-veredito").find(failedReason), std::string::npos);
    EXPECT_NE(cellText(failed, "caso-pedido").find("NSU do cancelamento"), std::string::npos);
    const std::string checks = cellText(failed, "caso-verificacoes");
    // The mark and the words are expected without a space between them, because textContent joins
    // neighbouring texts as they are.
    EXPECT_NE(checks.find("✓O cancelamento é confirmado"), std::string::npos) << checks;
    EXPECT_NE(checks.find("✗O comprovante mostra o NSU"), std::string::npos) << checks;
    EXPECT_NE(checks.find("Comprovante sem a linha NSU"), std::string::npos) << checks;
}

TEST_F(ReportInBrowser, SummaryListsExactlyTheFailedCaseWithItsReasonAndLinksToItsRow)
{
    const DomNode& summary = element("resumo");
    EXPECT_EQ(summary.tag, "section");

    const auto links = summary.findAll([](const DomNode& node) { return node.tag == "a"; });
    // Of the four cases only the failed one may be linked; neither the passed ones nor the one
    // that was not run belong here.
    ASSERT_EQ(links.size(), 1U);
    const std::string target = links.front()->attribute("href");
    // Must hold before the first character is cut off to get the id.
    ASSERT_TRUE(target.starts_with("#")) << target;
    // The link may be percent-encoded while the id is not, so it is decoded before the lookup. The
    // lookup throws if the link leads nowhere.
    EXPECT_EQ(element(percentDecoded(target.substr(1))).attribute("id"), "caso-0-1.2");
    EXPECT_NE(links.front()->textContent().find("1.2"), std::string::npos);
    EXPECT_NE(links.front()->textContent().find(hostileTitle), std::string::npos);

    const std::string text = summary.textContent();
    EXPECT_NE(text.find(failedReason), std::string::npos) << text;
    EXPECT_NE(text.find("O comprovante mostra o NSU"), std::string::npos) << text;
    EXPECT_NE(text.find("Comprovante sem a linha NSU"), std::string::npos) << text;
    EXPECT_EQ(text.find("O cancelamento é confirmado"), std::string::npos) << "a check that held is no failure";
    EXPECT_EQ(text.find("Venda de débito"), std::string::npos) << "a passed case is listed";

    // Comparing whole maps also catches an unexpected verdict. Two cases passed, one failed and
    // one was not run, which makes the total of four.
    std::map<std::string, std::string> counts;
    for (const DomNode* count : summary.findAll(
             [](const DomNode& node) { return node.tag == "li" && node.attributes.contains("data-veredito"); }))
        counts[count->attribute("data-veredito")] = count->findAllTagged("strong").at(0)->textContent();
    EXPECT_EQ(counts,
        (std::map<std::string, std::string> {
            { "aprovado", "2" }, { "reprovado", "1" }, { "nao-executado", "1" }, { "total", "4" } }));
}

TEST_F(ReportInBrowser, EveryLinkStaysInTheFolderAndEveryEvidenceLinkFindsItsFile)
{
    // This also shows that the script tag in the hostile title did not become an element.
    EXPECT_TRUE(dom_->findAllTagged("script").empty());
    EXPECT_TRUE(dom_->findAllTagged("link").empty());

    int evidenceLinks = 0;
    for (const DomNode* node :
        dom_->findAll([](const DomNode& n) { return n.attributes.contains("href") || n.attributes.contains("src"); })) {
        const std::string link = node->attributes.contains("href") ? node->attribute("href") : node->attribute("src");
        SCOPED_TRACE(link);
        // Without a colon no link can name a scheme, so nothing is fetched from the network or
        // embedded as data.
        EXPECT_EQ(link.find(':'), std::string::npos) << "a link with a scheme";
        EXPECT_FALSE(link.starts_with("/")) << "an absolute link";
        // The evidence folders have spaces in their names, so an unencoded path would be caught
        // here.
        EXPECT_EQ(link.find(' '), std::string::npos) << "a space left in a link";
        if (link.starts_with("#"))
            continue;
        // Links within the page were passed over above, so what remains leads to evidence. Cases
        // 1.1 and 1.2 have two pieces each, and the picture is used once more as an image source.
        ++evidenceLinks;
        EXPECT_TRUE(fs::is_regular_file(fs::path(report_.folder()) / percentDecoded(link)));
    }
    // Four links and one thumbnail.
    EXPECT_EQ(evidenceLinks, 5);

    const auto pictures = element("caso-0-1.1").findAllTagged("img");
    ASSERT_EQ(pictures.size(), 1U);
    EXPECT_EQ(percentDecoded(pictures.front()->attribute("src")), "evidências/caso 1.1/comprovante.png");
}

TEST_F(ReportInBrowser, TextsOfTheRunComeOutAsText)
{
    EXPECT_EQ(cellText(element("caso-0-1.2"), "caso-titulo"), hostileTitle);

    // Only the receipt has inline text; the case's other evidence is a plain file and gets no such
    // block.
    const auto texts = element("caso-0-1.2").findAllTagged("pre");
    ASSERT_EQ(texts.size(), 1U);
    // Compared in full, so a lost line break at either end is noticed.
    EXPECT_EQ(texts.front()->textContent(), receiptText);
    // The tag inside the receipt must stay visible as text and not turn part of it bold.
    EXPECT_TRUE(texts.front()->findAllTagged("b").empty());
    const auto details = element("caso-0-1.2").findAllTagged("details");
    ASSERT_EQ(details.size(), 1U);
    EXPECT_FALSE(details.front()->attributes.contains("open")) << "the text is to be shown collapsed";

    const std::string header = dom_->findAllTagged("header").at(0)->textContent();
    for (const std::string fact :
        { "tefdial", "gerenciador de teste", "automático", "0.1.0", "04/01/2027 09:15:02", "04/01/2027 09:21:47" })
        EXPECT_NE(header.find(fact), std::string::npos) << fact;
}

// The style is the page's own: a failed verdict shows in its colour with no
// stylesheet fetched. TEF_REPORT_SCREENSHOT keeps the picture for a person
// to look at.
TEST(ReportScreenshot, ShowsTheFailedVerdictInItsColour)
{
    // Makes its own folder without the fixture, because no DOM is needed here.
    const ReportFolder report;
    const std::string picture = report.folder() + "pagina.png";
    screenshot(report.page(), picture, 1280, 1400);
    const QImage page(toQString(picture));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 1280);

    // The background expected for a failed verdict. A change of that colour in the page's style
    // must be made here as well.
    const QRgb failedColour = QColor(0xfb, 0xe1, 0xe1).rgb();
    int failedPixels = 0;
    // Counts exact matches over the whole picture, with the alpha byte masked out on both sides.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            failedPixels += (page.pixel(x, y) & 0xFFFFFF) == (failedColour & 0xFFFFFF) ? 1 : 0;
    // A thousand pixels make a patch of about 50 by 20, so a few stray pixels of the same colour
    // are not enough.
    EXPECT_GT(failedPixels, 1000);

    // Runs after the checks, and the copy replaces an earlier one, so the same path can be used
    // again.
    if (const char* keep = std::getenv("TEF_REPORT_SCREENSHOT"); keep != nullptr && *keep != '\0')
        fs::copy_file(picture, keep, fs::copy_options::overwrite_existing);
}

// Nothing creates this folder beforehand, and the report writer is expected to refuse it rather
// than make it.
TEST(HtmlReport, AFolderThatIsNotThereIsAnError)
{
    const TestInstallation installation;
    EXPECT_THROW(writeReport(sampleRun(), installation.path("não existe/")), std::runtime_error);
}

} // namespace
