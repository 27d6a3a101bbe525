#include "framework/libIcones.h"
