// Texts of WinSock error codes, from the string table of server/win32/wserr.rc (ids 10000 to
// 11004); shared by formhost and spawnhost. Windows only.
#pragma once

// Loads the text of code (0 is read as 10000) into buffer; codes below 10000 leave it
// empty. Returns the length loaded. Callers use an 81-byte buffer.
int winsock_error_text(int code, char* buffer, int size);
