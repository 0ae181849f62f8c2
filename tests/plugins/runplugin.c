/* A plugin that records every call into calls.txt of its work folder, built in variants:
 * RUN2 and/or RUN choose the run exports, NONE leaves both out, BROKEN refers to a function no
 * library has, so that it cannot be loaded. Run2 answers the text of answer.xml in the work folder;
 * Run answers the lines of list.txt there ("article text|price in cents|count|file|thumbnail or -|id|
 * parent").
 * With callbacks.txt in the work folder Run2 first calls the three callbacks, with the file
 * edit.jpg, the article text of that file's first line and the angle 90. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/plugins/pluginabi.h"

KVR_PLUGIN_BUILD("3.0.0.1");

static char work[1024];
static char calls[16384];
__attribute__((unused)) static char browse[1200] = "";
__attribute__((unused)) static int browseCalls = 0;
static KvrImageViewerCallback editCallback;
static void* editContext;
static KvrImageViewerReadOnlyCallback viewCallback;
static void* viewContext;
static KvrPreislisteCallback priceCallback;
static void* priceContext;

static void Path(char* out, size_t size, const char* name)
{
    snprintf(out, size, "%s/%s", work, name);
}

static void Flush(void)
{
    char path[1200];
    if (!work[0])
        return;
    Path(path, sizeof path, "calls.txt");
    FILE* f = fopen(path, "w");
    if (f) {
        fputs(calls, f);
        fclose(f);
    }
}

static void Record(const char* name, const char* value)
{
    size_t used = strlen(calls);
    snprintf(calls + used, sizeof calls - used, "%s=%s\n", name, value ? value : "");
    Flush();
}

__attribute__((unused)) static int ReadFile(const char* name, char* out, size_t size)
{
    char path[1200];
    Path(path, sizeof path, name);
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t n = fread(out, 1, size - 1, f);
    out[n] = 0;
    fclose(f);
    return 1;
}

__attribute__((destructor)) static void Unloaded(void)
{
    Record("unloaded", "");
}

KVR_PLUGIN_EXPORT void SetBrowseDrive(char drive)
{
    char text[2] = {drive, 0};
    Record("SetBrowseDrive", text);
}
KVR_PLUGIN_EXPORT void SetBrowseInitialDir(const char* text)
{
    Record("SetBrowseInitialDir", text);
}
KVR_PLUGIN_EXPORT void SetScreenResolution(const char* text)
{
    Record("SetScreenResolution", text);
}
KVR_PLUGIN_EXPORT void SetImageResizeMode(const char* text)
{
    Record("SetImageResizeMode", text);
}
KVR_PLUGIN_EXPORT void SetDebugLogging(int32_t on)
{
    Record("SetDebugLogging", on ? "1" : "0");
}
KVR_PLUGIN_EXPORT void SetPluginData(const char* text)
{
    Record("SetPluginData", text);
}
KVR_PLUGIN_EXPORT void SetCountry(const char* text)
{
    Record("SetCountry", text);
}
KVR_PLUGIN_EXPORT void SetWorkingDirectory(const char* text)
{
    snprintf(work, sizeof work, "%s", text);
    Record("SetWorkingDirectory", "");
}
KVR_PLUGIN_EXPORT void RegisterImageViewerCallback3(KvrImageViewerCallback callback, void* context)
{
    editCallback = callback;
    editContext = context;
    Record("RegisterImageViewerCallback3", "");
}
KVR_PLUGIN_EXPORT void RegisterImageViewerReadOnlyCallback2(KvrImageViewerReadOnlyCallback callback,
                                                            void* context)
{
    viewCallback = callback;
    viewContext = context;
    Record("RegisterImageViewerReadOnlyCallback2", "");
}
KVR_PLUGIN_EXPORT void RegisterPreislisteCallback(KvrPreislisteCallback callback, void* context)
{
    priceCallback = callback;
    priceContext = context;
    Record("RegisterPreislisteCallback", "");
}

#ifdef BROKEN
extern void kvr_function_no_library_has(void);
KVR_PLUGIN_EXPORT void Run2(const char** xml)
{
    kvr_function_no_library_has();
    *xml = "";
}
#endif

#ifdef RUN2
static void CallBack(void)
{
    char edit[1200];
    char article[256] = "";
    char text[300];
    if (!ReadFile("callbacks.txt", article, sizeof article))
        return;
    article[strcspn(article, "\r\n")] = 0;
    Path(edit, sizeof edit, "edit.jpg");
    int32_t changed = 7;
    int32_t effects = 7;
    int32_t status = editCallback(editContext, edit, article, 90, &changed, &effects);
    snprintf(text, sizeof text, "%d,%d,%d", status, changed, effects);
    Record("edit", text);
    snprintf(text, sizeof text, "%d", viewCallback(viewContext, edit, 90));
    Record("view", text);
    snprintf(text, sizeof text, "%d", priceCallback(priceContext, "101, 102,"));
    Record("price", text);
}

static char answer[65536];

KVR_PLUGIN_EXPORT void Run2(const char** xml)
{
    Record("Run2", "");
    CallBack();
    if (!ReadFile("answer.xml", answer, sizeof answer))
        answer[0] = 0;
    *xml = answer;
}
#endif

#ifdef RUN
typedef struct
{
    KvrPluginPosition base;
    int refs;
    int index;
    char article[256];
    double price;
    int32_t count;
    char file[1024];
    char thumbnail[1024];
    int32_t id;
    int32_t parent;
} Position;

static int32_t QueryInterface(KvrPluginPosition* self, const uint8_t iid[16], void** object);
static uint32_t AddRef(KvrPluginPosition* self)
{
    return (uint32_t)++((Position*)self)->refs;
}
static uint32_t Release(KvrPluginPosition* self)
{
    Position* p = (Position*)self;
    int left = --p->refs;
    if (left == 0) {
        char text[16];
        snprintf(text, sizeof text, "%d", p->index);
        Record("released", text);
        free(p);
    }
    return (uint32_t)left;
}
static const char* GetArticleText(KvrPluginPosition* self)
{
    return ((Position*)self)->article;
}
static double GetPrice(KvrPluginPosition* self)
{
    return ((Position*)self)->price;
}
static int32_t GetCount(KvrPluginPosition* self)
{
    return ((Position*)self)->count;
}
static const char* GetFileName(KvrPluginPosition* self)
{
    return ((Position*)self)->file;
}
static const char* GetThumbnailFileName(KvrPluginPosition* self)
{
    return ((Position*)self)->thumbnail;
}
static int32_t GetPositionId(KvrPluginPosition* self)
{
    return ((Position*)self)->id;
}
static int32_t GetParentId(KvrPluginPosition* self)
{
    return ((Position*)self)->parent;
}
static const KvrPluginPositionVtbl vtbl = {
    QueryInterface, AddRef,        Release, GetArticleText, NULL, GetPrice,
    NULL,           GetCount,      NULL,    GetFileName,    NULL, GetThumbnailFileName,
    NULL,           GetPositionId, NULL,    GetParentId,    NULL,
};
static int32_t QueryInterface(KvrPluginPosition* self, const uint8_t iid[16], void** object)
{
    static const uint8_t own[16] = KVR_PLUGIN_POSITION_IID;
    if (memcmp(iid, own, 16) != 0) {
        *object = NULL;
        return -1;
    }
    AddRef(self);
    *object = self;
    return 0;
}

KVR_PLUGIN_EXPORT void Run(KvrPositionList* list)
{
    char text[65536];
    int index = 0;
    Record("Run", "");
    if (!ReadFile("list.txt", text, sizeof text))
        return;
    for (char* line = strtok(text, "\n"); line; line = strtok(NULL, "\n")) {
        Position* p = calloc(1, sizeof *p);
        p->base.vtbl = &vtbl;
        p->refs = 1;
        p->index = index++;
        char price[64] = "", count[32] = "", id[32] = "", parent[32] = "";
        sscanf(line, "%255[^|]|%63[^|]|%31[^|]|%1023[^|]|%1023[^|]|%31[^|]|%31[^|\n]", p->article, price,
               count, p->file, p->thumbnail, id, parent);
        if (strcmp(p->thumbnail, "-") == 0)
            p->thumbnail[0] = 0;
        p->price = atoi(price) / 100.0;
        p->count = atoi(count);
        p->id = atoi(id);
        p->parent = atoi(parent);
        list->Add(list, &p->base);
    }
}
#endif

#if defined(RUN) || defined(RUN2)
KVR_PLUGIN_EXPORT void GetBrowseDir(const char** folder)
{
    ++browseCalls;
    snprintf(browse, sizeof browse, "%s/browsed-%d", work, browseCalls);
    Record("GetBrowseDir", "");
    *folder = browse;
}
#endif
