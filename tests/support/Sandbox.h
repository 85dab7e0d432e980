#pragma once

// Keeps a program that opens sockets off real networks, however it is
// started: unless the process already sits in its sandbox, it re-executes
// itself inside one, and refuses to run if the network it finds there is not
// the expected one.
//
//   loopbackOnly: the only interface is loopback;
//   testLan: besides loopback only en0 in 10.77.0.0/24, as 10.77.0.1.
namespace Sandbox {

enum class Network { loopbackOnly, testLan };

// Returns when the process is inside `network`. Otherwise re-executes it
// through `script` (the sandbox's launcher) and does not return, or exits
// with status 2 when that was tried already or cannot be done.
void enter(Network network, const char* script, int argc, char** argv);

} // namespace Sandbox
