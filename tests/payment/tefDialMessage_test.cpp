/*
 * Checks the two directions of the message format: a Message built field by field and turned into
 * bytes, and bytes from a manager parsed into one. Writing is strict, with plain ASCII and fixed
 * line ends, while reading accepts several spellings of the same field.
 */
#include "framework/textCodec.h"
#include "payment/tefdial/tefDialMessage.h"

#include <gtest/gtest.h>

namespace payment::tefdial {
namespace {

TEST(TefDialMessage, RequestsAreAsciiLinesEndedByCrLfAndClosed)
{
    Message request("CRT", "4711");
    request.set("003-000", "1000");
    request.set("030-000", "Ação\r\nnº 5\tçé");
    // Setting a field again replaces its value in place, so 003-000 still comes before 030-000.
    request.set("003-000", "1050");
    // Accented letters lose their accents, while CR, LF, tab and º each become one blank; hence
    // two blanks after "Acao" and two after "n".
    EXPECT_EQ(request.bytes(),
        "000-000 = CRT\r\n001-000 = 4711\r\n003-000 = 1050\r\n030-000 = Acao  n  5 ce\r\n999-999 = 0\r\n");
}

TEST(TefDialMessage, AnswersAreReadLeniently)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* field;
        const char* expected;
    };
    // In the Windows-1252 case the byte C3 is followed by O, which is not valid UTF-8, so it is
    // read as Ã. The literal with \x01 is split because B would count as another hex digit.
    const Case cases[] = {
        { "CR LF lines", "000-000 = CRT\r\n009-000 = 0\r\n999-999 = 0\r\n", "009-000", "0" },
        { "LF alone, no blanks round =", "000-000=ATV\n010-000=REDE X\n", "010-000", "REDE X" },
        { "receipt line in quotes keeps its blanks", "029-001 = \"  TOTAL  R$ 10,00 \"\r\n", "029-001",
            "  TOTAL  R$ 10,00 " },
        { "lines that are no field are skipped", "lixo\r\nABC-000 = 1\r\n030-000 = OK\r\n", "030-000", "OK" },
        { "Windows-1252 letters", "030-000 = CART\xC3O VENCIDO\r\n", "030-000", "CARTÃO VENCIDO" },
        { "UTF-8 letters", "030-000 = CARTÃO VENCIDO\r\n", "030-000", "CARTÃO VENCIDO" },
        { "control characters dropped",
            std::string("030-000 = A\x01"
                        "B\r\n"),
            "030-000", "AB" },
        { "the last value wins", "012-000 = 1\r\n012-000 = 2\r\n", "012-000", "2" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(parseMessage(entry.bytes).value(entry.field), entry.expected);
    }
    const Message ack = parseMessage("000-000 = CNF\r\n001-000 = 12\r\n999-999 = 0\r\n");
    EXPECT_EQ(ack.operation(), "CNF");
    EXPECT_EQ(ack.identification(), "12");
    EXPECT_TRUE(ack.closed());
    EXPECT_FALSE(parseMessage("000-000 = CNF\r\n001-000 = 12\r\n").closed()) << "a message cut short";
}

} // namespace
} // namespace payment::tefdial
