#include "framework/libReport.h"
