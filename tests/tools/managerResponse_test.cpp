#include "managerResponse.h"
#include "managerScript.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace standin {
namespace {

const Approval approval { 4711, "24122024", "153000" };

Message sale()
{
    Message request("CRT", "123");
    request.set("002-000", "55");
    request.set("003-000", "1234");
    request.set("004-000", "0");
    request.set("731-000", "1");
    request.set("732-000", "2");
    return request;
}

ScriptedAnswer scripted(const std::string& json, const std::string& operation = "CRT")
{
    return parseScript(json).answers.at(operation).front();
}

std::vector<std::string> names(const Message& response)
{
    std::vector<std::string> found;
    for (const Message::Field& field : response.fields())
        found.push_back(field.name);
    return found;
}

// The lines of one copy, by its count field and the stem of its lines.
std::vector<std::string> linesOf(const Message& response, const char* countField, const char* stem)
{
    std::vector<std::string> lines;
    for (int line = 1; line <= std::stoi(response.value(countField)); ++line) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%03d", stem, line);
        lines.push_back(response.value(name));
    }
    return lines;
}

bool anyHolds(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Receipt lines come in double quotes; their counts do not.
bool isLineField(const std::string& name)
{
    return !name.ends_with("-000")
        && (name.starts_with("029-") || name.starts_with("711-") || name.starts_with("713-")
            || name.starts_with("715-"));
}

TEST(StandInResponse, AnApprovalIsLaidOutAsManagersWriteIt)
{
    const Message response = responseTo(sale(), {}, true, approval);
    const std::vector<std::string> fields = names(response);
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end())) << "fields in their numbers' order";
    ASSERT_GE(fields.size(), 2U);
    EXPECT_EQ(fields[0], "000-000");
    EXPECT_EQ(fields[1], "001-000");
    EXPECT_TRUE(response.bytes().ends_with("\r\n999-999 = 0\r\n"));
    EXPECT_EQ(response.identification(), "123");
    EXPECT_EQ(response.value("009-000"), "0");
    EXPECT_EQ(response.value("012-000"), "4711");
    EXPECT_EQ(response.value("027-000"), "FIN4711");
    EXPECT_EQ(response.value("022-000"), "24122024");
    EXPECT_EQ(response.value("729-000"), "2");
    EXPECT_EQ(response.value("730-000"), "1");
    EXPECT_EQ(response.value("731-000"), "1");
    EXPECT_EQ(response.value("732-000"), "2");
    EXPECT_EQ(response.value("737-000"), "3");
    EXPECT_FALSE(response.value("739-000").empty());
    EXPECT_FALSE(response.value("740-000").empty());
    EXPECT_FALSE(response.value("040-000").empty());
    EXPECT_FALSE(response.get("030-000")) << "an approval has nothing to tell";

    const std::string authorisation = response.value("013-000");
    ASSERT_FALSE(authorisation.empty());
    const std::vector<std::string> customer = linesOf(response, "712-000", "713-");
    const std::vector<std::string> shop = linesOf(response, "714-000", "715-");
    ASSERT_FALSE(customer.empty());
    ASSERT_FALSE(shop.empty());
    EXPECT_EQ(customer.front(), "\"VIA: CLIENTE\"");
    EXPECT_EQ(shop.front(), "\"VIA: ESTABELECIMENTO\"");
    const std::vector<std::string> receipt = linesOf(response, "028-000", "029-");
    for (const auto* copy : { &customer, &shop, &receipt }) {
        EXPECT_TRUE(anyHolds(*copy, "4711")) << "the NSU";
        EXPECT_TRUE(anyHolds(*copy, authorisation)) << "the authorisation";
        EXPECT_TRUE(anyHolds(*copy, "R$ 12,34"));
    }
    const std::vector<std::string> reduced = linesOf(response, "710-000", "711-");
    EXPECT_FALSE(reduced.empty());
    EXPECT_LE(reduced.size(), 5U);
}

TEST(StandInResponse, TheScriptShapesTheResponse)
{
    struct Case {
        const char* name;
        std::string operation;
        std::string answer; // a JSON object
        std::vector<std::pair<std::string, std::string>> expected; // "" for a field that must be absent
    };
    const Case cases[] = {
        { "cancellation", "CNC", "{}", { { "730-000", "51" }, { "011-000", "CANCELAMENTO" } } },
        { "menu", "ADM", "{}", { { "730-000", "49" } } },
        { "no customer copy", "CRT", R"({ "customerCopy": false })",
            { { "737-000", "2" }, { "712-000", "" }, { "713-001", "" }, { "715-001", "VIA: ESTABELECIMENTO" } } },
        { "no shop copy", "CRT", R"({ "shopCopy": false })", { { "737-000", "1" }, { "714-000", "" } } },
        { "copies given", "CRT", R"({ "customerCopy": [ "A" ], "shopCopy": [ "B", "C" ], "reducedReceipt": false })",
            { { "737-000", "3" }, { "712-000", "1" }, { "713-001", "A" }, { "714-000", "2" }, { "715-002", "C" },
                { "710-000", "" } } },
        { "receipt given: the copies are it", "CRT", R"({ "receipt": [ "PADARIA" ] })",
            { { "028-000", "1" }, { "029-001", "PADARIA" }, { "712-000", "2" }, { "713-002", "PADARIA" },
                { "715-002", "PADARIA" }, { "029-002", "" } } },
        { "receipt without lines: no copies", "CRT", R"({ "receipt": [] })",
            { { "028-000", "0" }, { "737-000", "0" }, { "712-000", "" }, { "714-000", "" }, { "710-000", "" } } },
        { "receipt left out", "CRT", R"({ "receipt": false })", { { "028-000", "" }, { "737-000", "0" } } },
        { "count omitted with its lines", "CRT", R"({ "omit": [ "714-000", "028-000", "729-000" ] })",
            { { "714-000", "" }, { "715-001", "" }, { "028-000", "" }, { "029-001", "" }, { "729-000", "" },
                { "712-000", "7" } } },
        { "NSU and authorisation given", "CRT", R"({ "fields": { "012-000": "ABC123XYZ", "013-000": "A1B2" } })",
            { { "012-000", "ABC123XYZ" }, { "027-000", "FINABC123XYZ" }, { "013-000", "A1B2" },
                { "713-006", "NSU: ABC123XYZ  AUT: A1B2" } } },
        { "fields last, over omit", "CRT",
            R"({ "omit": [ "729-000" ], "fields": { "729-000": "1", "743-000": "400" } })",
            { { "729-000", "1" }, { "743-000", "400" } } },
        { "refusal", "CRT", R"({ "status": "51" })",
            { { "009-000", "51" }, { "030-000", "TRANSACAO NEGADA" }, { "012-000", "" }, { "712-000", "" },
                { "729-000", "" }, { "737-000", "" } } },
        { "other identification", "CRT", R"({ "identification": "999" })", { { "001-000", "999" } } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Message request = sale();
        request.set("000-000", entry.operation);
        const Message response = responseTo(request,
            scripted("{ \"" + entry.operation + "\": [ " + entry.answer + " ] }", entry.operation), true, approval);
        for (const auto& [field, value] : entry.expected) {
            SCOPED_TRACE(field);
            if (value.empty())
                EXPECT_FALSE(response.get(field)) << response.value(field);
            else
                EXPECT_EQ(response.value(field), isLineField(field) ? "\"" + value + "\"" : value);
        }
    }
}

TEST(StandInResponse, ACashierWhoGivesUpRefusesWhateverTheScriptSays)
{
    const Message response = responseTo(sale(), scripted(R"({ "CRT": [ { "text": "APROVADA" } ] })"), false, approval);
    EXPECT_EQ(response.value("009-000"), "5");
    EXPECT_EQ(response.value("030-000"), "OPERACAO CANCELADA PELO CLIENTE");
    EXPECT_FALSE(response.get("012-000"));
}

TEST(StandInResponse, OmittingTheClosingLineLeavesTheResponseOpen)
{
    const Message response
        = responseTo(sale(), scripted(R"({ "CRT": [ { "omit": [ "999-999" ] } ] })"), true, approval);
    EXPECT_EQ(response.bytes().find("999-999"), std::string::npos);
    EXPECT_TRUE(response.bytes().ends_with("\r\n"));
}

TEST(StandInResponse, ScriptsThatCannotBeFollowedAreRefused)
{
    const char* const scripts[] = {
        R"({ "CRT": [ { "omit": [ "12-000" ] } ] })",
        R"({ "CRT": [ { "fields": { "999-999": "1" } } ] })",
        R"({ "CRT": [ { "customerCopy": true } ] })",
        R"({ "CRT": [ { "writeInPlace": 100, "lockFor": 100 } ] })",
        R"({ "CRT": [ { "writeInPlace": -1 } ] })",
        R"({ "CRT": [ { "copies": [] } ] })",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_THROW(parseScript(script), ScriptError);
    }
}

} // namespace
} // namespace standin
