MARIO      1234    Digimon
LUIGI      900     Dragon Ball
           0       
