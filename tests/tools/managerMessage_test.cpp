#include "managerMessage.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(StandInMessage, WritesFieldsInOrderAsciiCrLfAndClosed)
{
    Message response("CRT", "4711");
    response.set("030-000", "CARTÃO Nº 5\tok");
    response.set("009-000", "0");
    response.set("030-000", "AÇÃO é ª");
    EXPECT_EQ(
        response.bytes(), "000-000 = CRT\r\n001-000 = 4711\r\n030-000 = ACAO e a\r\n009-000 = 0\r\n999-999 = 0\r\n");

    response.setInWindows1252("030-000", "CARTÃO €");
    response.remove("009-000");
    response.leaveUnclosed();
    EXPECT_EQ(response.bytes(), "000-000 = CRT\r\n001-000 = 4711\r\n030-000 = CART\xC3O ?\r\n");
}

TEST(StandInMessage, FindsWhereARequestBreaksTheLayout)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string fault; // a part of it; empty when the request is sound
    };
    const Case cases[] = {
        { "sound", "000-000 = CRT\r\n001-000 = 12\r\n003-000 = \r\n999-999 = 0\r\n", "" },
        { "LF alone", "000-000 = CRT\n001-000 = 12\n999-999 = 0\n", "linha 1 não termina em CR LF" },
        { "last line unended", "000-000 = CRT\r\n001-000 = 12\r\n999-999 = 0", "linha 3 não termina" },
        { "no blanks round =", "000-000 = CRT\r\n001-000=12\r\n999-999 = 0\r\n", "linha 2 não é um campo" },
        { "not ASCII", "000-000 = CRT\r\n001-000 = 12\r\n030-000 = A\xC3O\r\n999-999 = 0\r\n", "ASCII" },
        { "identification second", "001-000 = 12\r\n000-000 = CRT\r\n999-999 = 0\r\n", "primeira linha" },
        { "identification too long", "000-000 = CRT\r\n001-000 = 12345678901\r\n999-999 = 0\r\n", "10 algarismos" },
        { "not closed", "000-000 = CRT\r\n001-000 = 12\r\n", "999-999" },
        { "lines after the close", "000-000 = CRT\r\n001-000 = 12\r\n999-999 = 0\r\n003-000 = 1\r\n", "depois" },
        { "empty", "", "vazia" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const ReadRequest read = readRequest(entry.bytes);
        if (entry.fault.empty())
            EXPECT_EQ(read.fault, "");
        else
            EXPECT_NE(read.fault.find(entry.fault), std::string::npos) << read.fault;
    }
}

TEST(StandInMessage, KeepsTheFieldsOfABrokenRequestForItsRegister)
{
    const ReadRequest read = readRequest("000-000=CRT\n001-000 =  77 \n003-000 = 1000\r\n");
    EXPECT_FALSE(read.fault.empty());
    EXPECT_EQ(read.message.operation(), "CRT");
    EXPECT_EQ(read.message.identification(), "77");
    EXPECT_EQ(read.message.value("003-000"), "1000");
}

} // namespace
} // namespace standin
