// The world tests' small levels and fixture, built into this program too.
#include "../World/WorldTestSupport.cpp"
