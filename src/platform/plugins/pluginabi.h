#pragma once

/* The binary interface between the program and its plugins ("Assistenten"), shared objects that lie
 * in plugins/<name>/<name>.so below the program folder. Plain C, so that a plugin can be written in
 * any language that can export C symbols.
 *
 * Every export is optional and looked up by its exact name; the program calls the ones present in
 * this order: SetBrowseDrive, SetBrowseInitialDir, SetScreenResolution, SetImageResizeMode,
 * SetDebugLogging, SetPluginData, SetCountry, SetWorkingDirectory, RegisterImageViewerCallback3,
 * RegisterImageViewerReadOnlyCallback2, RegisterPreislisteCallback, then Run2 (or Run when Run2 is
 * missing), then GetBrowseDir.
 *
 * Strings are UTF-8 and end with a zero byte. A string handed to a plugin belongs to the program and
 * lives only during the call. A string a plugin hands back (Run2, GetBrowseDir, the position getters)
 * belongs to the plugin and must live until the next call into it or its unloading; the program copies
 * it at once. Booleans, counts and angles are int32_t (booleans 0 or 1). No C++ exception may leave a
 * plugin or a callback. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The name of the ELF section that carries a plugin's build text ("2.0.0.10"), the counterpart of a
 * file version: the program reads it from the file without loading the plugin. */
#define KVR_PLUGIN_BUILD_SECTION ".kvr_build"

/* Placed once in a plugin's sources: KVR_PLUGIN_BUILD("2.0.0.10"); */
#define KVR_PLUGIN_BUILD(text)                                                                               \
    __attribute__((section(KVR_PLUGIN_BUILD_SECTION), used)) static const char kvr_plugin_build[] = text

/* Marks a plugin's exported function. */
#define KVR_PLUGIN_EXPORT __attribute__((visibility("default")))

/* What a callback answers. */
#define KVR_CALLBACK_OK 0
#define KVR_CALLBACK_CANCELLED 1
#define KVR_CALLBACK_ERROR 2

/* Edits an image file in the program's image editor. articleText: the article number in its first
 * three characters, optionally followed by a separator and "width,height". changed and effectsApplied
 * are left as they are when the customer cancels. */
typedef int32_t (*KvrImageViewerCallback)(void* context, const char* fileName, const char* articleText,
                                          int32_t angle, int32_t* changed, int32_t* effectsApplied);
/* Shows an image file in the program's viewer until the customer closes it. */
typedef int32_t (*KvrImageViewerReadOnlyCallback)(void* context, const char* fileName, int32_t angle);
/* Shows the price list of the given comma-separated article numbers until the customer closes it. */
typedef int32_t (*KvrPreislisteCallback)(void* context, const char* articleNumbers);

/* One result of Run, an object of the plugin. The first three slots follow the usual interface rules:
 * QueryInterface answers 0 and the object (with a reference added) for KVR_PLUGIN_POSITION_IID. The
 * set slots are never called by the program and may be null. */
typedef struct KvrPluginPosition KvrPluginPosition;
typedef struct KvrPluginPositionVtbl
{
    int32_t (*QueryInterface)(KvrPluginPosition* self, const uint8_t iid[16], void** object);
    uint32_t (*AddRef)(KvrPluginPosition* self);
    uint32_t (*Release)(KvrPluginPosition* self);
    /* The article number in the first three characters, the title from the fifth on. */
    const char* (*GetArticleText)(KvrPluginPosition* self);
    void (*SetArticleText)(KvrPluginPosition* self, const char* value);
    double (*GetPrice)(KvrPluginPosition* self);
    void (*SetPrice)(KvrPluginPosition* self, double value);
    int32_t (*GetCount)(KvrPluginPosition* self);
    void (*SetCount)(KvrPluginPosition* self, int32_t value);
    /* The full path of the image file. */
    const char* (*GetFileName)(KvrPluginPosition* self);
    void (*SetFileName)(KvrPluginPosition* self, const char* value);
    const char* (*GetThumbnailFileName)(KvrPluginPosition* self);
    void (*SetThumbnailFileName)(KvrPluginPosition* self, const char* value);
    int32_t (*GetPositionId)(KvrPluginPosition* self);
    void (*SetPositionId)(KvrPluginPosition* self, int32_t value);
    int32_t (*GetParentId)(KvrPluginPosition* self);
    void (*SetParentId)(KvrPluginPosition* self, int32_t value);
} KvrPluginPositionVtbl;

struct KvrPluginPosition
{
    const KvrPluginPositionVtbl* vtbl;
};

/* {FAA4BAC7-DC40-470B-BB15-B56998E95588} in the byte order of its text. */
#define KVR_PLUGIN_POSITION_IID                                                                              \
    {                                                                                                        \
        0xFA, 0xA4, 0xBA, 0xC7, 0xDC, 0x40, 0x47, 0x0B, 0xBB, 0x15, 0xB5, 0x69, 0x98, 0xE9, 0x55, 0x88       \
    }

/* The list Run fills; made and freed by the program. Add takes over one reference of the object (the
 * program releases it before the plugin is unloaded) and answers KVR_CALLBACK_OK. */
typedef struct KvrPositionList KvrPositionList;
struct KvrPositionList
{
    void* host;
    int32_t (*Add)(KvrPositionList* list, KvrPluginPosition* position);
};

/* The exports. */
typedef void (*KvrSetBrowseDrive)(char drive);
typedef void (*KvrSetText)(const char* text);
typedef void (*KvrSetFlag)(int32_t value);
typedef void (*KvrRegisterImageViewerCallback3)(KvrImageViewerCallback callback, void* context);
typedef void (*KvrRegisterImageViewerReadOnlyCallback2)(KvrImageViewerReadOnlyCallback callback,
                                                        void* context);
typedef void (*KvrRegisterPreislisteCallback)(KvrPreislisteCallback callback, void* context);
typedef void (*KvrRun2)(const char** positionListXml);
typedef void (*KvrRun)(KvrPositionList* list);
typedef void (*KvrGetBrowseDir)(const char** folder);

#ifdef __cplusplus
}
#endif
