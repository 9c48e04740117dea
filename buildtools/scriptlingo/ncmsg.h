// Whether a message was met before.
#pragma once

// 1 when the message was seen before; else 0, after remembering it.
int cmsg(const char* message);
