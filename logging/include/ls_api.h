/*
 * libchronicle: the install log and per-component debug output of every part of the installer.
 *
 * Debug lines read "<ID_T Mon dd hh:mm:ss> text" and install-log lines "<ID Mon dd hh:mm:ss> text",
 * where T is the tag of the level; the time is UTC and can be switched off. Callers end their texts
 * with a newline themselves. The configuration calls belong to start-up, before other threads
 * exist; the writing calls may come from any thread.
 */
#ifndef LS_API_H
#define LS_API_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nvlist nvlist_t;

/* Debug levels; a lower number is more severe. */
typedef unsigned int ls_dbglvl_t;
#define LS_DBGLVL_NONE 0
#define LS_DBGLVL_EMERG 1
#define LS_DBGLVL_ERR 2
#define LS_DBGLVL_WARN 3
#define LS_DBGLVL_INFO 4

/* Destinations, a bit set. */
typedef unsigned int ls_dest_t;
#define LS_DEST_NONE 0
#define LS_DEST_CONSOLE 1
#define LS_DEST_FILE 2

/* Where ls_log_std echoes its text; any other value echoes nothing. C++ gives the type all the
 * values of an int, as C does, so that such a value is well defined there too. */
#ifdef __cplusplus
typedef enum : int { LS_ECHO_STDOUT = 0, LS_ECHO_STDERR = 1, LS_ECHO_BOTH = 2 } ls_echo_t;
#else
typedef enum { LS_ECHO_STDOUT = 0, LS_ECHO_STDERR = 1, LS_ECHO_BOTH = 2 } ls_echo_t;
#endif

#define LS_DEFAULT_LOG_FILE "/tmp/install_log"

/* Keys of the optional list that ls_init takes. */
#define LS_ATTR_LOG_FILE "ls_log_file"   /* string: the log file */
#define LS_ATTR_DEST "ls_dest"           /* int16 or uint16: destinations, 0 to 3 */
#define LS_ATTR_TIMESTAMP "ls_timestamp" /* boolean_value: time stamps on or off */
#define LS_ATTR_DBG_LVL "ls_dbg_lvl"     /* int16 or uint16: debug level, 0 to 4 */

/* Writers. A debug writer given the level -1 writes an install-log line. */
typedef void (*ls_dbg_method_t)(const char* id, int level, const char* text);
typedef void (*ls_log_method_t)(const char* id, const char* text);

/*
 * Sets the service up from the list (may be null), then from LS_FILE, LS_DEST, LS_TIMESTAMP and
 * LS_DBG_LVL. 0; 1 when the list's log file path cannot be copied; -1 when LS_DBG_LVL is set to
 * anything but a level.
 */
int ls_init(nvlist_t* list);

/* Sets the debug level: 0, or -1 for a level above 4 with the level unchanged. */
int ls_set_dbg_level(ls_dbglvl_t level);

/* The debug level: callers test it before they build costly text. */
ls_dbglvl_t ls_get_dbg_level(void);

/* A debug message, written when its level is at most the current one. 1050 characters at most. */
void ls_write_dbg_message(const char* id, ls_dbglvl_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/* An install-log message, written whatever the debug level. 1050 characters at most. */
void ls_write_log_message(const char* id, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/* Writes the text (not a format) to the install log, then echoes it as asked. */
void ls_log_std(ls_echo_t echo, const char* id, const char* text);

/* Replace the writers for the rest of the process; neither may be null. */
void ls_register_log_method(ls_log_method_t writer);
void ls_register_dbg_method(ls_dbg_method_t writer);

/* Copies the log file, found below the source root, into var/sadm/system/logs/ below the
 * destination root. 0, or 2 on any failure. */
int ls_transfer(const char* source_root, const char* destination_root);

/* The default writers. */
void ls_log_method_default(const char* id, const char* text);
void ls_dbg_method_default(const char* id, int level, const char* text);

#ifdef __cplusplus
}
#endif

#endif /* LS_API_H */
