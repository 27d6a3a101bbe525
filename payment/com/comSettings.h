#pragma once

#include <array>
#include <string>
#include <string_view>

// What the client for the provider's COM component needs of the deployment
// file (section "implantacao", with "cliente=com"):
//
//   com_prefixo   what the class names follow in the component's ProgIDs
//                 ("Tarvik_Gp_Api_Com_1_0." by default, so that the client
//                 class is "Tarvik_Gp_Api_Com_1_0.ClienteTarvik")
//   com_clsid_<class, in lower case>
//                 the class identifier of one class, "{…}", taken instead of
//                 looking its ProgID up: com_clsid_clientetarvik,
//                 com_clsid_configuracoes, com_clsid_detalhescredito,
//                 com_clsid_detalhescrediario, com_clsid_detalhesrecarga,
//                 com_clsid_requisicaoinformacaopinpad
namespace payment {

inline constexpr std::string_view comDefaultPrefix = "Tarvik_Gp_Api_Com_1_0.";

// The component's classes that the terminal creates.
inline constexpr std::array<std::string_view, 6> comClassNames = {
    "ClienteTarvik",
    "Configuracoes",
    "DetalhesCredito",
    "DetalhesCrediario",
    "DetalhesRecarga",
    "RequisicaoInformacaoPinpad",
};

struct ComSettings {
    std::string prefix { comDefaultPrefix };
    // By the order of comClassNames; empty where the ProgID is looked up.
    std::array<std::string, comClassNames.size()> classIds;

    std::string progId(std::string_view className) const;
    // The class's identifier setting, empty when there is none.
    const std::string& classId(std::string_view className) const;
};

std::string comClassIdSetting(std::string_view className);
ComSettings loadComSettings();

} // namespace payment
