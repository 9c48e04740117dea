/*
 * The host's zones library as the installer uses it: the non-global zones of a system under a
 * zone root, their states, their scratch environments below an alternate root, and commands run
 * inside one.
 *
 * A system's zones are listed in its /etc/zones/index, one "name:state:zonepath" a line. A zone
 * in the mounted state has a scratch name under which commands run in it; while they run, the
 * zone's root (zonepath/root) is seen at the alternate root it was mounted below.
 */
#ifndef HOST_INSTZONES_H
#define HOST_INSTZONES_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zoneList zoneList_t;

typedef enum {
    ZONE_STATE_CONFIGURED = 0,
    ZONE_STATE_INCOMPLETE = 1,
    ZONE_STATE_INSTALLED = 2,
    ZONE_STATE_READY = 3,
    ZONE_STATE_RUNNING = 4,
    ZONE_STATE_SHUTTING_DOWN = 5,
    ZONE_STATE_DOWN = 6,
    ZONE_STATE_MOUNTED = 7
} zone_state_t;

/* 1: this host has zones. */
int z_zones_are_implemented(void);
/* 1 when the system under the zone root lists a non-global zone. */
int z_non_global_zones_exist(void);
/* The root of the system whose zones the calls below see; null or "" is "/". */
void z_set_zone_root(const char* root);

/* The non-global zones, in the order of the index; null when there are none. */
zoneList_t* z_get_nonglobal_zone_list(void);
void z_free_zone_list(zoneList_t* list);
/* Of the zone at `index`: its name, its scratch name (null unless mounted), its state. */
const char* z_zlist_get_zonename(zoneList_t* list, int index);
const char* z_zlist_get_scratch(zoneList_t* list, int index);
zone_state_t z_zlist_get_current_state(zoneList_t* list, int index);
/* Brings the zone to ZONE_STATE_MOUNTED (below the zone root) or back to ZONE_STATE_INSTALLED:
 * 1 done, 0 refused. */
int z_zlist_change_zone_state(zoneList_t* list, int index, zone_state_t state);

/* Runs `path` with `argv` inside the mounted zone of that scratch name, its output and errors
 * to the two files; the exit status, or -1 when it did not run. */
int z_zone_exec(const char* zone, const char* path, char* const argv[], const char* stdout_path,
                const char* stderr_path);

/* Rewrites the path in place without doubled or trailing slashes and "." parts; a path of
 * slashes alone becomes "/", the empty text stays empty. */
void z_canoninplace(char* path);

/* Unmounts every zone environment mounted below the root: 0, or -1. */
int UmountAllZones(const char* root);

#ifdef __cplusplus
}
#endif

#endif
