// The demo maker's source, compiled into this test program.
#include "tools/demo_pictures.cpp"
