#include "framework/libForms.h"
