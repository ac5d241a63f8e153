/*
  Company database: the procedures of the point of sale (the liquidation
  of a stay). Runs after business_rules.sql.
*/
