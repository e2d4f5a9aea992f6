// Hosts the precompiled headers that every test program reuses; it runs no tests itself.
int main() {
    return 0;
}
