// What the scenes of the screenshot test share.
#pragma once

// Asks for a picture: prints "shot NAME" and waits until the driver answers with a line.
void ShotPause(const char* name);

int sceneWindows(int argc, char** argv);
int sceneControls(int argc, char** argv);
int sceneProgress(int argc, char** argv);
int sceneMenus(int argc, char** argv);
int sceneEdits(int argc, char** argv);
int sceneMapping(int argc, char** argv);
int sceneImports(int argc, char** argv);
int scenePrint(int argc, char** argv);
int sceneScrolls(int argc, char** argv);
int sceneImages(int argc, char** argv);
int sceneSpinboxes(int argc, char** argv);
int sceneNotebooks(int argc, char** argv);
int sceneTrees(int argc, char** argv);
int scenePoptexts(int argc, char** argv);
int sceneTables(int argc, char** argv);
int sceneMsgbox(int argc, char** argv);
int sceneCanvas(int argc, char** argv);
int sceneRecord(int argc, char** argv);
int scenePlayback(int argc, char** argv);
