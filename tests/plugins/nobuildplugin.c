/* A plugin without build text, as one built without our interface header would be. */
int kvr_sample_answer(void)
{
    return 7;
}
