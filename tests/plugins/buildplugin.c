/* A plugin that carries its build text. */
#include "platform/plugins/pluginabi.h"

KVR_PLUGIN_BUILD("2.0.0.10");

int kvr_sample_answer(void)
{
    return 42;
}
