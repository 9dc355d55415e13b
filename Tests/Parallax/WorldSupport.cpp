// The driving tests' small worlds, built into this program too.
#include "World/WorldTestSupport.cpp"
