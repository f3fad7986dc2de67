#include "sandbox/sandbox_server.h"
int main() { return 0; }
