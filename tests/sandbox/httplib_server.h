#pragma once
// httplib, with the accept queue a server's listening socket has. httplib's own is 5 connections:
// a busy computer opening a page's many reads at once overflowed it, and each connection dropped
// so retried its handshake for seconds and failed as 连接服务器超时, as no server that keeps the
// usual queue makes it. Every file of a program takes httplib through here, so they agree.
#define CPPHTTPLIB_LISTEN_BACKLOG 128
#include <httplib.h>
