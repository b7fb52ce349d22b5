// The base directory of the configuration, from the registry; shared by formhost and
// spawnhost. Windows only.
#pragma once

// The value "BaseDirectory" of "SOFTWARE\Zelmarin\Quorvex\DLG\Directories" (current user,
// else local machine), or null after a message box.
const char* get_base_directory();

// The configuration file: "quorcl.ini" in the base directory; null after the message boxes
// that say the registry holds no base directory.
const char* config_file_path();

// Reads value name of key subkey into buffer; the length of the value or -1.
int reg_query_base_directory(const char* subkey, const char* value_name, char* buffer,
                             unsigned long size);
