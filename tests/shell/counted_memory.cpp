// The counted allocator, compiled into this test program: Status's memory
// figures are tested here, and the objects of vexlan_memory do not reach
// test executables through the vexlan_scripted interface library. Drop this
// file once the build links vexlan_memory into every test executable.
#include "platform/memory.cpp"
