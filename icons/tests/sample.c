/* A program that only carries icon resources for the icon tests. */
int main(void) { return 0; }
