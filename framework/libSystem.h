#pragma once

#include <string>

// Questions about the machine that the receipt printer and the windows ask:
// the installed printers (in the order the system reports them), a printer's
// port and network share, the computer's name, and how large a window may be. Printer names are matched
// ignoring letter case and surrounding spaces.

int sys_printerindex(const std::string& name);
void sys_printername(int index, std::string& name);
bool sys_printerexists(int index);
// Unlike the others, lets its failures through to the caller.
bool sys_printernameexists(const std::string& name);
void sys_printerport(int index, std::string& port);
void sys_printernetname(int index, std::string& path);
void sys_computername(std::string& name);

class TForm;

// Limits the window's maximum size to the screen's work area, so that a
// maximised borderless window never covers the task bar. Nothing happens
// without a window.
void sys_limittomaximize(TForm* form);
