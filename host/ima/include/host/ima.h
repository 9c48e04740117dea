/*
 * The host's iSCSI management calls (the IMA interface), as much of it as the installer uses:
 * the initiator's one logical host bus adapter, its static discovery targets, and the targets and
 * logical units that discovery finds.
 *
 * On this host the reachable targets are the machine's [iscsi NAME] sections; a unit's image is
 * iscsi/NAME.img in the machine folder. Once static discovery is on and a static target names a
 * target's IQN and portal, the target is found and its unit appears as a disk device.
 */
#ifndef HOST_IMA_H
#define HOST_IMA_H

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t IMA_UINT32;
typedef uint16_t IMA_UINT16;
typedef uint64_t IMA_UINT64;
typedef uint32_t IMA_BOOL;
typedef wchar_t IMA_WCHAR;
typedef uint32_t IMA_STATUS;

#define IMA_TRUE 1
#define IMA_FALSE 0

#define IMA_STATUS_SUCCESS 0x00000000u
#define IMA_ERROR_NOT_SUPPORTED 0x80000001u
#define IMA_ERROR_INVALID_PARAMETER 0x80000004u
#define IMA_ERROR_OBJECT_NOT_FOUND 0x80000005u
#define IMA_ERROR_UNEXPECTED_OS_ERROR 0x8000000Bu
#define IMA_SUCCESS(status) (((status)&0x80000000u) == 0)

#define IMA_NODE_NAME_LEN 224
#define IMA_HOST_NAME_LEN 256
#define IMA_OS_DEVICE_NAME_LEN 256

typedef enum {
    IMA_OBJECT_TYPE_UNKNOWN = 0,
    IMA_OBJECT_TYPE_LHBA = 3,
    IMA_OBJECT_TYPE_TARGET = 8,
    IMA_OBJECT_TYPE_LU = 9,
    IMA_OBJECT_TYPE_STATIC_DISCOVERY_TARGET = 12
} IMA_OBJECT_TYPE;

typedef struct {
    IMA_UINT32 objectType;
    IMA_UINT32 ownerId;
    IMA_UINT64 objectSequenceNumber;
} IMA_OID;

typedef struct {
    IMA_UINT32 oidCount;
    IMA_OID oids[1];
} IMA_OID_LIST;

typedef struct {
    IMA_BOOL ipv4Address;
    unsigned char ipAddress[16];
} IMA_IP_ADDRESS;

typedef struct {
    IMA_BOOL hostnameIpAddress; /* IMA_TRUE: id.hostname holds the portal */
    union {
        IMA_WCHAR hostname[IMA_HOST_NAME_LEN];
        IMA_IP_ADDRESS ipAddress;
    } id;
} IMA_HOST_ID;

typedef struct {
    IMA_HOST_ID hostnameIpAddress;
    IMA_UINT16 portNumber;
} IMA_TARGET_ADDRESS;

typedef struct {
    IMA_WCHAR targetName[IMA_NODE_NAME_LEN];
    IMA_TARGET_ADDRESS targetAddress;
} IMA_STATIC_DISCOVERY_TARGET;

typedef struct {
    IMA_OID associatedLhbaOid;
    IMA_STATIC_DISCOVERY_TARGET staticTarget;
} IMA_STATIC_DISCOVERY_TARGET_PROPERTIES;

typedef struct {
    IMA_OID associatedNodeOid;
    IMA_OID associatedLhbaOid;
    IMA_WCHAR name[IMA_NODE_NAME_LEN];
    IMA_WCHAR alias[IMA_NODE_NAME_LEN];
} IMA_TARGET_PROPERTIES;

typedef struct {
    IMA_OID associatedTargetOid;
    IMA_UINT64 targetLun;
    IMA_BOOL exposedToOs;
    IMA_BOOL osDeviceNameValid;
    IMA_WCHAR osDeviceName[IMA_OS_DEVICE_NAME_LEN];
} IMA_LU_PROPERTIES;

/* Lists that a call hands out go back through IMA_FreeMemory. */
IMA_STATUS IMA_FreeMemory(void* memory);
IMA_STATUS IMA_GetLhbaOidList(IMA_OID_LIST** list);

/* Static discovery targets of the adapter. The portal of a new one is its host-name text,
 * "ADDRESS:PORT" or "ADDRESS". */
IMA_STATUS IMA_GetStaticDiscoveryTargetOidList(IMA_OID lhba, IMA_OID_LIST** list);
IMA_STATUS IMA_GetStaticDiscoveryTargetProperties(IMA_OID target,
                                                  IMA_STATIC_DISCOVERY_TARGET_PROPERTIES* props);
IMA_STATUS IMA_AddStaticDiscoveryTarget(IMA_OID lhba, IMA_STATIC_DISCOVERY_TARGET target,
                                        IMA_OID* added);
IMA_STATUS IMA_RemoveStaticDiscoveryTarget(IMA_OID target);
IMA_STATUS IMA_SetStaticDiscovery(IMA_OID lhba, IMA_BOOL enable);

/* What discovery found: targets, their units, and each unit's device once it is there. */
IMA_STATUS IMA_GetTargetOidList(IMA_OID lhba, IMA_OID_LIST** list);
IMA_STATUS IMA_GetTargetProperties(IMA_OID target, IMA_TARGET_PROPERTIES* props);
IMA_STATUS IMA_GetLuOidList(IMA_OID target, IMA_OID_LIST** list);
IMA_STATUS IMA_GetLuProperties(IMA_OID lu, IMA_LU_PROPERTIES* props);

/*
 * The pause between discovery and the looks at its units, in seconds. A unit takes its time to
 * appear on a real network; on this host the pace in /run/velmora/iscsi-pace (milliseconds per
 * second, one number) may shorten it for a whole sandbox.
 */
void ima_host_wait(unsigned seconds);

#ifdef __cplusplus
}
#endif

#endif
