#pragma once

class TForm;

// Limits the window's maximum size to the screen's work area, so that a
// maximised borderless window never covers the task bar. Nothing happens
// without a window.
void sys_limittomaximize(TForm* form);
