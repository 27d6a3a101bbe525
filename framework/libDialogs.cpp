#include "framework/libDialogs.h"

// Placeholder bodies until the dialogs are built on the form builder: they
// show nothing and answer as a cancelled dialog does.

bool dlg_dialog(const std::string&, int, int)
{
    return false;
}

bool dlg_error(const std::string& message)
{
    return dlg_dialog(message, dkError, dbOk);
}

bool dlg_information(const std::string& message)
{
    return dlg_dialog(message, dkInformation, dbOk);
}

bool dlg_warning(const std::string& message)
{
    return dlg_dialog(message, dkWarning, dbOk);
}

bool dlg_yesno(const std::string& message)
{
    return dlg_dialog(message, dkWarning, dbYes | dbNo);
}

bool dlg_inputfloat(const std::string&, const std::string&, double& value, double defaultValue)
{
    value = defaultValue;
    return false;
}

bool dlg_inputinteger(const std::string&, const std::string&, int defaultValue, int& value)
{
    value = defaultValue;
    return false;
}

bool dlg_inputstring(const std::string&, const std::string&, const std::string& defaultValue, std::string& value)
{
    value = defaultValue;
    return false;
}

bool dlg_inputpassword(const std::string&, const std::string&, const std::string& defaultValue, std::string& value)
{
    value = defaultValue;
    return false;
}

bool dlg_inputcombo(const std::string&, const std::string&, const std::string& defaultValue, const std::string&,
    std::string& value, bool)
{
    value = defaultValue;
    return false;
}

void dlg_save(const std::string&, const std::string&, const std::string&, const std::string&, std::string& path)
{
    path.clear();
}

void dlg_installerrordisplay() { }
