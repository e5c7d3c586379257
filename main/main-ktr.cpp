// Program entry of the KTR4700 application (start-up order, main loop and
// shut-down come with the instrument manager).
int main(int, char**) { return 0; }
