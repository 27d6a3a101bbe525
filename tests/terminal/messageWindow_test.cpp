// The message window inside the main window shows the whole of what it is
// given: the notice of an interrupted operation, with its brand, NSU, value
// and control number, is the longest text it meets.

#include "terminalFakes.h"

#include "framework/libInterface.h"
#include "terminal/formMensagem.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefOperator.h"
#include "terminal/tefPending.h"
#include "terminal/tefState.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The longest a record's details run: a long brand name, an NSU and a
// control number of twenty digits, and the largest amount a command carries.
TefPending longestRecord(TefPendingStage stage, TefPendingKind kind)
{
    TefPending pending;
    pending.stage = stage;
    pending.kind = kind;
    pending.cents = 9007199254740991;
    pending.nsu = "12345678901234567890";
    pending.control = "98765432109876543210";
    pending.authorization = "A1B2C3";
    if (kind == TefPendingKind::Recharge)
        pending.product = "CLARO PRÉ-PAGO R$ 100,00 BÔNUS";
    else
        pending.brand = "HIPERCARD CRÉDITO PARCELADO LOJA";
    return pending;
}

// What the operator is told of each record an earlier run can leave, as the
// next run tells it.
std::vector<std::string> longestNotices()
{
    const struct {
        TefPendingStage stage;
        TefPendingKind kind;
        bool waiting;
    } left[] = {
        { TefPendingStage::Approved, TefPendingKind::Payment, true },
        { TefPendingStage::Confirming, TefPendingKind::Payment, false },
        { TefPendingStage::Confirmed, TefPendingKind::Payment, false },
        { TefPendingStage::Started, TefPendingKind::Payment, true },
        { TefPendingStage::Approved, TefPendingKind::Cancellation, true },
        { TefPendingStage::Confirming, TefPendingKind::Cancellation, false },
        { TefPendingStage::Confirmed, TefPendingKind::Cancellation, false },
        { TefPendingStage::Started, TefPendingKind::Recharge, false },
        { TefPendingStage::Confirmed, TefPendingKind::Recharge, false },
    };
    std::vector<std::string> notices;
    for (const auto& record : left) {
        FakeTill till;
        const TefPending pending = longestRecord(record.stage, record.kind);
        tef_savepending(pending);
        if (record.waiting)
            till.provider().waiting = pending.control;
        FakeOperator person;
        till.run({ "CPF" }, person);
        EXPECT_EQ(person.notices.size(), 1u);
        notices.insert(notices.end(), person.notices.begin(), person.notices.end());
    }
    return notices;
}

TEST(MessageWindow, ShowsTheWholeNoticeOfAnInterruptedOperationWhateverItsDetails)
{
    TestInstallation installation;
    std::vector<std::pair<std::string, int>> messages;
    for (const std::string& notice : longestNotices())
        messages.emplace_back(notice, tmInformation);
    // A record that could not be settled is told as an error, with the same
    // details.
    messages.emplace_back("Não foi possível desfazer a transação interrompida na operação anterior; a nova operação "
                          "não foi feita. Tente de novo.\r\n"
            + tef_pendingdetails(longestRecord(TefPendingStage::Approved, TefPendingKind::Payment)),
        tmError);
    // A short message keeps the design's size.
    messages.emplace_back("INSIRA OU PASSE O CARTÃO", tmInformation);

    tef_state().dispatched = true;
    TfrPrincipal principal;
    principal.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    for (const auto& [text, mode] : messages) {
        SCOPED_TRACE(text);
        tef_showmessage(principal, "TRANSAÇÃO ANTERIOR", text, mode);
        auto* label = principal.findChild<TLabel*>(QStringLiteral("lbMensagem"));
        ASSERT_NE(label, nullptr);
        const QRect shown = label->rect();
        const QRect needed
            = QFontMetrics(label->font())
                  .boundingRect(shown, Qt::AlignCenter | Qt::TextWordWrap,
                      QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_TRUE(shown.contains(needed))
            << "the text needs " << needed.width() << " x " << needed.height() << " of " << shown.width() << " x "
            << shown.height() << " at " << label->font().pointSize() << " points";
        EXPECT_GE(label->font().pointSize(), 9);
    }
    EXPECT_EQ(principal.findChild<TLabel*>(QStringLiteral("lbMensagem"))->font().pointSize(), 16);
}

} // namespace
