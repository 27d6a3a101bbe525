#pragma once

#include "framework/libDialogsState.h"

#include <string>

// Message boxes, the yes/no question, one-field prompts and the save-file
// dialog. All but the save dialog are windows of the form builder.

// Kinds of dlg_dialog.
constexpr int dkInformation = 0;
constexpr int dkWarning = 1;
constexpr int dkError = 2;
constexpr int dkConfirmation = 3;

// Buttons of dlg_dialog, any combination.
constexpr int dbOk = 1;
constexpr int dbYes = 2;
constexpr int dbNo = 4;

bool dlg_dialog(const std::string& message, int kind, int buttons);
bool dlg_error(const std::string& message);
bool dlg_information(const std::string& message);
bool dlg_warning(const std::string& message);
bool dlg_yesno(const std::string& message);

// Note the order of dlg_inputfloat: the out value comes before the default.
bool dlg_inputfloat(const std::string& title, const std::string& caption, double& value, double defaultValue);
bool dlg_inputinteger(const std::string& title, const std::string& caption, int defaultValue, int& value);
bool dlg_inputstring(
    const std::string& title, const std::string& caption, const std::string& defaultValue, std::string& value);
bool dlg_inputpassword(
    const std::string& title, const std::string& caption, const std::string& defaultValue, std::string& value);
bool dlg_inputcombo(const std::string& title, const std::string& caption, const std::string& defaultValue,
    const std::string& items, std::string& value, bool editable);

void dlg_save(const std::string& filter, const std::string& defaultExtension, const std::string& initialFolder,
    const std::string& fileName, std::string& path);

// Makes the error dialog the error log's display, so that every framework
// failure is shown to the operator. Called once the application object exists.
void dlg_installerrordisplay();
