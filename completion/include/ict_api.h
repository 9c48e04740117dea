/*
 * libcoda: the tasks that configure a freshly copied system below its target root ("/a" in an
 * installation): the first user's home and profile, the default locale, the hosts and nodename
 * files, the boot loader, the boot-environment snapshot, the copy of the install log and the
 * marking of the root pool as ready.
 *
 * Each task answers 0 or its ict_errno_t code, stores a failing code in ict_errno and reports its
 * course in the install log under the id "ICT". No task sets ict_errno back to 0: after a run it
 * holds the code of the last failure, or 0 when nothing failed.
 */
#ifndef ICT_API_H
#define ICT_API_H

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    ICT_ERR_NONE = 0,
    ICT_ERR_FAILED = 1,
    ICT_ERR_UNKNOWN = 2,
    ICT_ERR_NO_MEMORY = 3,
    ICT_ERR_SET_USER_DATA = 4,
    ICT_ERR_INVALID_ARG = 5,
    ICT_ERR_BAD_ID = 6,
    ICT_ERR_CHOWN = 7,
    ICT_ERR_CHMOD = 8,
    ICT_ERR_USER_PROFILE = 9,
    ICT_ERR_PASSWD_FILE = 10,
    ICT_ERR_SHADOW_FILE = 11,
    ICT_ERR_HOSTS_FILE = 12,
    ICT_ERR_USER_ROLE = 13,
    ICT_ERR_LANG_LOCALE = 14,
    ICT_ERR_HOST_NAME = 15,
    ICT_ERR_NODENAME = 16,
    ICT_ERR_BOOTLOADER = 17,
    ICT_ERR_BE_SNAPSHOT = 18,
    ICT_ERR_ZFS_SNAPSHOT = 19,
    ICT_ERR_NVLIST_ALLOC = 20,
    ICT_ERR_NVLIST_ADD = 21,
    ICT_ERR_LOG_TRANSFER = 22,
    ICT_ERR_MARK_POOL_READY = 23
} ict_errno_t;

/* The owner of the first user's home and profile files. */
#define ICT_USER_UID 101
#define ICT_USER_GID 10

/* How the target was filled: a copy of the live system, or the packaging system. */
#define ICT_TRANSFER_CPIO 0
#define ICT_TRANSFER_KPX 1

/* The last failing task's code. */
extern int ict_errno;

/* Owner 101:10 and mode 0755 on TARGET/export/home/LOGIN. An empty login does nothing; a login
 * that is "." or "..", or holds a "/", is refused with ICT_ERR_INVALID_ARG. */
int ict_configure_user_directory(const char* target, const char* login);

/* Copies /etc/skel/.profile and .bashrc into the user's home, owner 101:10, mode 0644. The login
 * is taken as by ict_configure_user_directory. */
int ict_set_user_profile(const char* target, const char* login);

/* The target's default locale: with ICT_TRANSFER_KPX the live system's /etc/default/init
 * replaces the target's; otherwise the line "LANG=<locale>" is appended to the target's. */
int ict_set_lang_locale(const char* target, const char* locale, int transfer_mode);

/* The target's etc/inet/hosts, from the live system's with the host name on its 127 and ::1
 * lines, and its etc/nodename. A host name that holds a newline is refused. */
int ict_set_host_node_name(const char* target, const char* hostname);

/* Installs the boot loader of the pool for the system at the target. */
int ict_installboot(const char* target, const char* poolname);

/* A snapshot of the boot environment, through the host's boot-environment library. */
int ict_snapshot(const char* be_name, const char* snapshot);

/* Copies the install log from below `src` to below `dst`; nothing to do with ICT_TRANSFER_KPX. */
int ict_transfer_logs(const char* src, const char* dst, int transfer_mode);

/* Sets the pool's install-state property "fennrow:install" to "ready". */
int ict_mark_root_pool_ready(const char* pool);

/* The text with every single quote written as quote, backslash, quote, quote, for use within
 * single quotes in a shell command: a new string for free(), or null when memory runs out. */
char* ict_escape(const char* text);

/* ict_errno. */
int ict_get_error(void);

/* The text of a code; codes outside the table give "ICT - Unknown error". */
const char* ict_error_message(int code);

#ifdef __cplusplus
}
#endif

#endif /* ICT_API_H */
