#pragma once
// What a running process is doing, for the message of a test that found it
// stuck: every thread's call stack through gdb where gdb is installed, else
// each thread's kernel wait channel.
#include <QString>

namespace zb40test {

QString processStacks(qint64 pid);

} // namespace zb40test
