// Win32 side of printing a text file: the default printer, the cancel window and the abort
// procedure, and a job run on any device with the cancel window shown.
#pragma once

#include <windows.h>

#include "wsi/core/iprint.h"

// A device context of the default printer named by the system profile, or null.
HDC YPrintDefaultDC();
// The cancel window's procedure: any command cancels the job.
INT_PTR CALLBACK YPrintCancelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Registered with the printer: dispatches the waiting messages; 0 once the job is cancelled.
BOOL CALLBACK YPrintAbortProc(HDC dc, int error);

// Lays the stream out on `dev` while the cancel window (captioned `title`) is shown; the
// cancel flag is cleared first.
void YiPrintJob(YStream* in, const char* title, const YiPrintDevice& dev);
// The cancel window of the job that runs, or null.
HWND YiPrintCancelWindow();
