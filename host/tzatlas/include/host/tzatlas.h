/*
 * libtzatlas: the host's time-zone catalogue.
 *
 * It lists the continents, the countries that have zones on one continent and the zones of one
 * country, all from the system's zone tables, and it reads, sets and checks the time zone of the
 * system below a root directory. The system zone is the TZ line of the root's etc/default/init;
 * setting it also points the root's etc/localtime at the zone's file, so that the programs of that
 * system keep time in it, and a copy of the root carries both.
 *
 * Every list is the caller's and is released, strings and all, by the matching free call. The
 * wizard builds records of these kinds itself, so their layout is fixed: fields are only ever
 * added at the end.
 */
#ifndef HOST_TZATLAS_H
#define HOST_TZATLAS_H

#ifdef __cplusplus
extern "C" {
#endif

#define TZ_NAME_SIZE 128 /* a zone or continent name with its end mark */
#define TZ_CODE_SIZE 32  /* a country code with its end mark */

/* What isvalid_tz checks; checking a file always checks the form of the name first. */
#define TZ_CHECK_NAME 1 /* a relative name of printable characters without "." or ".." parts */
#define TZ_CHECK_FILE 2 /* a zone file of that name under the root's usr/share/zoneinfo */

/* The answers of isvalid_tz. */
#define TZ_INVALID 0
#define TZ_VALID 1

/* A region of the world, such as "Europe". Descriptions are null when there are none. */
struct tz_continent {
    char name[TZ_NAME_SIZE];
    char* id_desc;      /* the English description, such as "Indian Ocean"; starts with the name */
    char* display_desc; /* the description to show */
    struct tz_continent* next;
};

/* A country, by its two-letter code. */
struct tz_country {
    char code[TZ_CODE_SIZE];
    char* id_desc;      /* the English name, such as "Britain (UK)" */
    char* display_desc; /* the name to show */
    struct tz_country* next;
};

/* One coordinate: negative sign for south or west. */
struct tz_coord {
    int sign; /* 1 or -1 */
    unsigned int degrees;
    unsigned int minutes;
    unsigned int seconds;
};

/* A zone. Its name comes first, so that a pointer to the record is also a pointer to the name. */
struct tz_timezone {
    char name[TZ_NAME_SIZE];        /* the TZ value, such as "America/New_York" */
    char second_name[TZ_NAME_SIZE]; /* region/city, such as "America/New_York" */
    char* id_desc;                  /* which part of the country keeps it, or the city */
    char* display_desc;             /* the description to show */
    struct tz_coord latitude;       /* of the zone's principal city */
    struct tz_coord longitude;
    struct tz_timezone* next;
};

/* The continents that have zones, in a fixed order: the count, or -1 when the tables cannot be
 * read or memory runs out (the list is then null). */
int get_tz_continents(struct tz_continent** list);

/* The countries with a zone on the continent, by name: the count (0 for a continent that has
 * none), or -1 as above or for a null continent. */
int get_tz_countries(struct tz_country** list, const struct tz_continent* continent);

/* Every zone of the country, whichever continent it lies on, in the tables' order: the count,
 * or -1 as above or for a null country. */
int get_timezones_by_country(struct tz_timezone** list, const struct tz_country* country);

/* Release a whole list; null releases nothing. */
void free_tz_continents(struct tz_continent* list);
void free_tz_countries(struct tz_country* list);
void free_timezones(struct tz_timezone* list);

/* The zone of the system below root (null: "/"), newly allocated for the caller's free(), or
 * null when none is recorded. */
char* get_system_tz(const char* root);

/* Records the zone for the system below root (null: "/"): 0 when the TZ line and the localtime
 * link are both in place; 1 for a zone that fails isvalid_tz with both checks; 2 when a file
 * could not be written, in which case any file already rewritten keeps the new zone. */
int set_system_tz(const char* name, const char* root);

/* TZ_VALID when the name passes every check that the flags ask for, else TZ_INVALID; flags
 * that ask for no check answer TZ_INVALID. */
int isvalid_tz(const char* name, const char* root, int flags);

#ifdef __cplusplus
}
#endif

#endif /* HOST_TZATLAS_H */
