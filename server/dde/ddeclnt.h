// DDE client over the raw DDE window messages: conversations with any DDE server by
// service and topic, execute, request, poke, advise and unadvise transactions with an
// acknowledgement time-out. One module for both programs, which tell it at start-up which
// one it serves: the start server's client (its waits pump the client window, a terminate
// waits for its answer on a timer, poke flags 0x6000) or the dialog server's (the default).
// Windows only; the table itself is server/dde/ddeconv.
#pragma once

#include <windows.h>

#include "server/dde/ddeconv.h"

enum class DdeClientKind { DialogServer, StartServer };
void SetClientKind(DdeClientKind kind);

ATOM RegisterClientClass(HINSTANCE instance, const char* class_name);
void SetClientParent(HWND parent);
void InitAckTimeOut(unsigned milliseconds); // 0: 10000; 0xFFFFFFFF: no limit
HWND SendInitiate(const char* szApplication, const char* szTopic);
HWND GetConvServer(HWND client);
void SendExecute(HWND client, HWND server, const char* szExecuteString);
void SendRequest(HWND client, HWND server, const char* szItem);
void SendPoke(HWND client, HWND server, const char* szItem, const char* szValue);
void SendAdvise(HWND client, HWND server, const char* szItem);
void SendUnadvise(HWND client, HWND server, const char* szItem);
int WaitForAck(HWND client); // dde_ack
void SendTerminate(HWND client, HWND server);
void TerminateConversations();
LRESULT CALLBACK DDEClientWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
