/*
 * Sets a form's size constraints from the screen's work area inside a traced call, so even a null
 * form leaves a trace line.
 */
#include "framework/libSystemWindows.h"

#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"

void sys_limittomaximize(TForm* form)
{
    log_traced("libSystem", "sys_limittomaximize", [&] {
        if (!form)
            return;
        form->Constraints()->setMaxHeight(Screen().WorkAreaHeight());
        form->Constraints()->setMaxWidth(Screen().WorkAreaWidth());
    });
}
