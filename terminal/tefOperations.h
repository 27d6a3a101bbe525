#pragma once

#include <string>

// The payment operations of the command line. Each shows its title, starts
// its work at the payment client and reports its own failures.

void tef_credit(int installmentType, int installments, double amount);
void tef_debit(double amount);
void tef_crediario(int installments, double amount);
void tef_reprint(const std::string& control, bool firstReceipt, bool secondReceipt);
void tef_cancel(const std::string& text, const std::string& control);

enum TefPinpadMode { pmCpf, pmFone, pmSenha };
void tef_pinpadinfo(TefPinpadMode mode);
void tef_recharge();

// The control number as the client takes it: padded in front to 11
// characters, every space then a zero.
std::string tef_formatcontrol(const std::string& control);
// Which receipts a reprint asks for: 1 both, 2 the second flag's, 3 the
// first flag's; 0 for none.
int tef_reprintselector(bool firstReceipt, bool secondReceipt);
