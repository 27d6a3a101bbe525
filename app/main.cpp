#include "framework/libFiles.h"

int main()
{
    file_initfolders();
    return 0;
}
