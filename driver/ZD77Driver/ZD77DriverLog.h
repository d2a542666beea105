#pragma once
// The driver's log lines: the system's default log at the default level, only
// when that level is enabled; every line begins with the source file's base
// name, the line and the function ("<function>_block_invoke" inside a block).

#include "DriverKit.h"

#define ZD77_LOG_AS(function, format, ...)                                                                   \
    do {                                                                                                     \
        if (os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT))                                        \
            os_log(OS_LOG_DEFAULT, "%s:%d %s" format, __FILE_NAME__, __LINE__, function, ##__VA_ARGS__);     \
    } while (0)

#define ZD77_LOG(format, ...) ZD77_LOG_AS(__func__, format, ##__VA_ARGS__)
// Inside a block of `function` (a string literal).
#define ZD77_LOG_BLOCK(function, format, ...) ZD77_LOG_AS(function "_block_invoke", format, ##__VA_ARGS__)
