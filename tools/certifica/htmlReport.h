#pragma once

#include "tools/certifica/caseOutcome.h"

#include <string>

namespace certifica {

// Writes <folder>/relatorio.html, a page that opens from the disk with
// nothing fetched (its style inline, no scripts), so that the folder with its
// evidence can be sent to a certifier as it is. Returns the page's path.
// The folder must exist: the evidence the page links to lies in it. Throws
// std::runtime_error when the page cannot be written.
//
// Hooks for whoever reads the page by program: one <table class="casos"
// data-roteiro="<script file>"> per script, one <tr id="caso-<script
// index>-<case id>" data-veredito="aprovado|reprovado|nao-executado"> per
// case, cells of classes caso-id, caso-titulo, caso-pedido, caso-veredito,
// caso-verificacoes, caso-evidencias, caso-tempo, and <section id="resumo">.
std::string writeReport(const KitRun& run, const std::string& folder);

} // namespace certifica
